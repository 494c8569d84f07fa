// 工具 > 网图显绘: each command opens a new graph window, even on a file
// already shown, so two states of one network can be compared.
#include "platform/Settings.h"
#include "vemowin/shell/GraphDoc.h"
#include "vemowin/shell/MainFrame.h"
#include "vemowin/shell/VemowinApp.h"
#include "vemowin/shell/VemowinView.h"

namespace vemo {

void CVemowinApp::OnNetworkGraph() {
    if (auto path = ChooseNetworkGraphFile()) OpenGraphWindow(*path);
}

CVemowinView* CVemowinApp::OpenGraphWindow(const std::string& path) {
    auto doc = std::make_unique<CVemowinDoc>();
    if (!doc->OnOpenDocument(path, AppSettings().m_nAngleUnitType)) return nullptr;
    auto* view = new CVemowinView(std::move(doc));
    m_pMainWnd->AddChild(view);
    return view;
}

}  // namespace vemo
