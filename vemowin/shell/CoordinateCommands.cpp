// The commands of the 坐标转换 menu: the file commands run below the shell
// and return the result to show; 几何转换 is a dialog of its own.
#include "vemowin/tools/coordinates/CoordinateCommands.h"

#include "vemowin/shell/GeometricTransformDlg.h"
#include "vemowin/shell/RunAndShow.h"
#include "vemowin/shell/VemowinApp.h"

namespace vemo {
void CVemowinApp::OnXyzToBlh() {
    RunAndShow(*this, RunXyzToBlh);
}

void CVemowinApp::OnBlhToXyz() {
    RunAndShow(*this, RunBlhToXyz);
}

void CVemowinApp::OnBlToXy() {
    RunAndShow(*this, RunBlToXy);
}

void CVemowinApp::OnXyToBl() {
    RunAndShow(*this, RunXyToBl);
}

void CVemowinApp::OnThreeParameterTransform() {
    RunAndShow(*this, RunThreeParameterTransform);
}

void CVemowinApp::OnHelmertTransform() {
    RunAndShow(*this, RunHelmertTransform);
}

void CVemowinApp::OnAffineTransform() {
    RunAndShow(*this, RunAffineTransform);
}

void CVemowinApp::OnXyzToXyz() {
    RunAndShow(*this, RunXyzToXyz);
}

void CVemowinApp::OnGeometricTransform() {
    CGeometricTransformDlg dlg(nullptr);
    dlg.exec();
}

}  // namespace vemo
