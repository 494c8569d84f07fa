// The modeless progress window of long computations, on top of the
// platform's progress window, and the one-step message pump.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/TextFormat.h"
#include "vemodll/VemoDll.h"

namespace {

// Windows that exist now. The pump hands a press of their cancel button to
// the dialog object, as the button's click handler would, so callers can
// test m_bCancel directly after GetWindowMessage. All on the UI thread.
std::vector<CDisplayMessageDlg*>& LiveDialogs() {
    static std::vector<CDisplayMessageDlg*> dialogs;
    return dialogs;
}

void Forget(CDisplayMessageDlg* dialog) {
    auto& dialogs = LiveDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

}  // namespace

CDisplayMessageDlg::CDisplayMessageDlg(void*) {}

CDisplayMessageDlg::~CDisplayMessageDlg() {
    DestroyWindow();
}

void CDisplayMessageDlg::Create() {
    DestroyWindow();
    m_window = vemo::Platform().CreateProgressWindow();
    LiveDialogs().push_back(this);
    m_window->SetTitle("处理信息");
    OnInitDialog();
}

void CDisplayMessageDlg::Restart() {
    if (!m_window) return;
    OnInitDialog();
    SetBarPosition(0);
}

void CDisplayMessageDlg::OnInitDialog() {
    m_bCancel = 0;
    m_nLastPercent = 0;
    m_window->SetText("0%");
}

void CDisplayMessageDlg::DestroyWindow() {
    if (!m_window) return;
    Forget(this);
    m_window->Close();
    m_window.reset();
}

void CDisplayMessageDlg::HideWindowWhenIdle() {
    if (m_window) m_window->HideWhenIdle();
}

bool CDisplayMessageDlg::IsWindowOpen() const {
    return m_window && !m_window->Closed();
}

void CDisplayMessageDlg::SetTitle(const std::string& title) {
    if (m_window) m_window->SetTitle(title);
}

void CDisplayMessageDlg::SetDisplayMessage(const std::string& text) {
    if (m_window) m_window->SetText(text);
}

void CDisplayMessageDlg::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    m_nLastPercent = 0;
}

// The percentage text only ever grows; SetRange starts it again from 0.
void CDisplayMessageDlg::SetPosition(int pos) {
    if (m_nLower >= m_nUpper) return;
    double percent = std::floor((static_cast<double>(pos) - m_nLower) * 100.0 /
                                (static_cast<double>(m_nUpper) - m_nLower));
    if (percent <= m_nLastPercent) return;
    m_nLastPercent = percent >= INT_MAX ? INT_MAX : static_cast<int>(percent);
    if (m_window) m_window->SetText(vemo::FormatText("%02d%%", m_nLastPercent));
}

void CDisplayMessageDlg::SetBarPosition(int percent) {
    if (m_window) m_window->SetBar(percent);
}

void CDisplayMessageDlg::OfferCancel(bool offered) {
    if (m_window) m_window->OfferCancel(offered);
}

void CDisplayMessageDlg::OnCancelButton() {
    m_bCancel = 1;
}

int CDisplayMessageDlg::IsCancelled() {
    if (m_window && m_window->TakeCancelPress()) OnCancelButton();
    return m_bCancel;
}

void GetWindowMessage() {
    vemo::Platform().PumpEvents();
    // Dialogs the pump destroyed have left the list; taking a press changes
    // nothing in it. Indexed, so that no copy is made on each call.
    const std::vector<CDisplayMessageDlg*>& dialogs = LiveDialogs();
    for (size_t k = 0; k < dialogs.size(); ++k) dialogs[k]->IsCancelled();
}
