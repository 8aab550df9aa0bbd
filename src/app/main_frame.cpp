#include "app/main_frame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTransform>

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

#include <cstdlib>
#include <filesystem>

#include "app/debug_wnd_dlg.h"
#include "engine/px_runtime_doc.h"
#include "graphics/image/cis_image_ex.h"
#include "platform/ascii_case.h"
#include "platform/code_page.h"
#include "platform/file_layer.h"
#include "platform/qt/virtual_keys.h"
#include "script/project_files.h"
#include "view/px_runtime_view.h"

namespace {

// The number after the last colon of an argument: optional sign and digits, 0 without digits.
int NumberAfterColon(const std::string& argument) {
    return std::atoi(argument.substr(argument.rfind(':') + 1).c_str());
}

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (EqualsIgnoringAsciiCase(std::string_view(text).substr(i, part.size()), part)) return true;
    }
    return false;
}

// The icon in a file (on the host or on a disc image), every size it holds; none when the file
// cannot be read or holds no icon.
QIcon ReadableIcon(const std::string& path) {
    // Icon files are a few kilobytes; one of many megabytes is no icon.
    constexpr std::size_t maxIconBytes = 4 << 20;
    std::optional<std::string> bytes = FileLayer::Instance().ReadStart(path, maxIconBytes);
    if (path.empty() || !bytes) return {};
    QByteArray data = QByteArray::fromStdString(*bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    QIcon icon;
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

// The player's own name with "ico" for its last three characters.
std::string ProgramIconPath(const std::string& executablePath) {
    return executablePath.size() >= 3 ? executablePath.substr(0, executablePath.size() - 3) + "ico" : std::string();
}

}  // namespace

void ApplyPositionSwitches(const std::vector<std::string>& arguments, int& x, int& y) {
    for (auto [name, value] : {std::pair<const char*, int*>{"/x", &x}, {"/y", &y}}) {
        for (const std::string& argument : arguments) {
            if (!ContainsIgnoringCase(argument, name)) continue;
            if (argument.find(':') != std::string::npos) *value = NumberAfterColon(argument);
            break;
        }
    }
}

CMainFrame::CMainFrame(const RuntimeAppSettings& settings, CPXRuntimeDoc& document, QSize screen, QRect workArea,
                       const std::vector<std::string>& arguments, const std::string& executablePath,
                       const WindowScale& windowScale)
    : document(document),
      windowScale(windowScale),
      pageSize(settings.windowWidth, settings.windowHeight),
      workArea(workArea),
      screen(screen),
      fullScreenStyle(settings.fullScreen) {
    SetIconFromFile(settings, executablePath);
    Qt::WindowFlags flags = Qt::Window;
    if (settings.hasTitleBar) {
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    } else if (settings.hasBorder) {
        // No caption, but the thin frame the desktop draws.
        flags |= Qt::CustomizeWindowHint;
    } else {
        flags |= Qt::FramelessWindowHint;
    }
    if (settings.alwaysOnTop) flags |= Qt::WindowStaysOnTopHint;
    // Taskbar modes 1 and 2 keep the window off the taskbar.
    if (settings.taskbarMode == 1 || settings.taskbarMode == 2) flags |= Qt::Tool;
    setWindowFlags(flags);

    ViewScale shown = fullScreenStyle ? ViewScale{} : windowScale.ForPage(pageSize, pageSize, workArea);
    QSize scaled = shown.ToWidget(pageSize);
    int width = scaled.width(), height = scaled.height(), x = 0, y = 0;
    if (settings.fullScreen) {
        width = screen.width();
        height = screen.height();
    } else {
        width = std::min(width, workArea.width());
        height = std::min(height, workArea.height());
        x = std::max(0, (workArea.width() - width) / 2);
        y = std::max(0, (workArea.height() - height) / 2);
    }
    ApplyPositionSwitches(arguments, x, y);
    if (windowScale.mode == WindowScale::Mode::Stretch && !fullScreenStyle) {
        setMinimumSize(1, 1);
        resize(std::max(1, width), std::max(1, height));
    } else {
        setFixedSize(std::max(1, width), std::max(1, height));
    }
    move(x, y);

    debugWindow = new CDebugWndDlg(this);
    view = new CPXRuntimeView(document, this);
    view->setGeometry(0, 0, width, height);
    view->SetScale(shown);
    view->setCaption = [this](const std::string& caption) {
        setWindowTitle(QString::fromStdString(this->document.codePage.ToUtf8(caption)));
    };
    view->postClose = [this] { QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection); };
    view->screenSize = [screen] { return screen; };
    // The intro's window never takes the project's own icon, only the program's.
    view->introIcon = ReadableIcon(ProgramIconPath(executablePath));
    if (settings.taskbarMode == 1 && QSystemTrayIcon::isSystemTrayAvailable()) {
        // The tray icon stands for the window, with the project title and three commands. A
        // desktop without a tray keeps the window without a taskbar entry only.
        tray = new QSystemTrayIcon(windowIcon().isNull() ? QApplication::windowIcon() : windowIcon(), this);
        tray->setToolTip(QString::fromStdString(document.codePage.ToUtf8(settings.projectTitle)));
        auto* menu = new QMenu(this);
        QAction* restore = menu->addAction("Restore", this, [this] { RestoreWindow(); });
        QAction* minimize = menu->addAction("Minimize", this, [this] { MinimizeWindow(); });
        menu->addAction("Exit", this, [this] { QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection); });
        menu->setDefaultAction(restore);
        connect(menu, &QMenu::aboutToShow, this, [this, restore, minimize] {
            restore->setEnabled(!windowShown);
            minimize->setEnabled(windowShown);
        });
        connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) RestoreWindow();
        });
        tray->setContextMenu(menu);
        tray->show();
    }
    setWindowTitle(QString::fromStdString(document.codePage.ToUtf8(settings.projectTitle)));
}

CMainFrame::~CMainFrame() {
    document.SetView(nullptr);
}

void CMainFrame::SetIconFromFile(const RuntimeAppSettings& settings, const std::string& executablePath) {
    // The project's icon file beside the player, or the program's icon; the built-in icon when
    // neither can be read.
    std::string path = ProgramIconPath(executablePath);
    if (settings.useCustomIcon) {
        std::string name = settings.iconFileName.substr(settings.iconFileName.find_last_of('\\') + 1);
        path = std::filesystem::path(executablePath).parent_path().string() + "/" + document.codePage.ToUtf8(name);
    }
    QIcon icon = ReadableIcon(path);
    if (!icon.isNull()) setWindowIcon(icon);
}

QRegion ShapeOfMask(CISImageEx& mask) {
    QRegion shape;
    if (mask.IsEmpty() || (mask.Depth() != 24 && mask.ConvertTo24() != 0)) return shape;
    const std::uint8_t* pixels = mask.Pixels();
    int width = static_cast<int>(mask.Width()), height = static_cast<int>(mask.Height());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * mask.RowBytes();
        int x = 0;
        while (x < width) {
            while (x < width && (row[x * 3] | row[x * 3 + 1] | row[x * 3 + 2]) != 0) ++x;
            int start = x;
            while (x < width && (row[x * 3] | row[x * 3 + 1] | row[x * 3 + 2]) == 0) ++x;
            if (x > start) shape += QRect(start, y, x - start, 1);
        }
    }
    return shape;
}

void CMainFrame::ApplyWindowShape() {
    const CVantorixProjectInfo& info = document.Project()->info;
    if (info.windowStyle != 4) return;
    CISImageEx mask;
    if (mask.LoadFile(BesideExeHostPath(document, info.maskFileName)) != 0) return;
    if (mask.Depth() != 24 && mask.ConvertTo24() != 0) return;
    auto width = static_cast<std::uint32_t>(info.windowWidth), height = static_cast<std::uint32_t>(info.windowHeight);
    if (info.stretchMask && (mask.Width() != width || mask.Height() != height) && mask.Resize(width, height) != 0)
        return;
    setMask(QTransform::fromScale(view->Scale().x, view->Scale().y).map(ShapeOfMask(mask)));
}

void CMainFrame::SetScale(const WindowScale& scale) {
    windowScale = scale;
    ApplyScale();
}

void CMainFrame::StepScale(int step) {
    if (fullScreen) {
        WindowScale next = fullScreenScale.Stepped(view->Scale(), step);
        QSize wanted = next.ForPage(pageSize, size(), rect()).ToWidget(pageSize);
        if (step > 0 && (wanted.width() > width() || wanted.height() > height())) return;
        fullScreenScale = next;
        LayOutView();
        return;
    }
    WindowScale next = windowScale.Stepped(view->Scale(), step);
    // A larger window that the screen cannot hold would cut the page: it stays as it is.
    QSize wanted = next.ForPage(pageSize, size(), workArea).ToWidget(pageSize);
    if (step > 0 && (wanted.width() > workArea.width() || wanted.height() > workArea.height())) return;
    SetScale(next);
}

void CMainFrame::SetFullScreen(bool on) {
    if (fullScreenStyle || on == fullScreen) return;
    fullScreen = on;
    // Black around the page.
    QPalette black = palette();
    black.setColor(QPalette::Window, on ? QColor(Qt::black) : QPalette().color(QPalette::Window));
    setPalette(black);
    setAutoFillBackground(on);
    if (!on) {
        showNormal();
        ApplyScale();
        return;
    }
    setMinimumSize(1, 1);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The off-screen platform of headless runs, and a display without a window manager, have
    // nobody to make the window fill the screen: it is sized as well.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        setGeometry(QRect(QPoint(0, 0), screen));
    } else {
        showFullScreen();
        setGeometry(QWidget::screen()->geometry());
    }
    LayOutView();
}

void CMainFrame::LayOutView() {
    if (!fullScreen) {
        view->setGeometry(rect());
        // A stretched page follows the window the person sizes.
        if (windowScale.mode == WindowScale::Mode::Stretch && !fullScreenStyle) {
            view->SetScale(windowScale.ForPage(pageSize, size(), workArea));
        }
        return;
    }
    ViewScale shown = fullScreenScale.ForPage(pageSize, size(), rect());
    QSize scaled = shown.ToWidget(pageSize).boundedTo(size());
    view->setGeometry(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled));
    view->SetScale(shown);
}

void CMainFrame::ApplyScale() {
    if (fullScreenStyle) return;
    if (fullScreen) {
        LayOutView();
        return;
    }
    ViewScale shown = windowScale.ForPage(pageSize, size(), workArea);
    QSize scaled = shown.ToWidget(pageSize);
    QSize window(std::max(1, std::min(scaled.width(), workArea.width())),
                 std::max(1, std::min(scaled.height(), workArea.height())));
    if (windowScale.mode == WindowScale::Mode::Stretch) {
        setMinimumSize(1, 1);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(window);
    }
    view->setGeometry(rect());
    view->SetScale(shown);
    ApplyWindowShape();
}

void CMainFrame::RunCloseSequence() {
    document.RunCloseEvents();
    view->EndMedia();
    document.RemoveFonts();
}

void CMainFrame::MinimizeWindow() {
    if (!tray) {
        showMinimized();
    } else if (windowShown) {
        hide();
        windowShown = false;
    }
}

void CMainFrame::RestoreWindow() {
    if (tray && !windowShown) {
        windowShown = true;
        showNormal();
    }
    showNormal();
    raise();
    activateWindow();
}

void CMainFrame::changeEvent(QEvent* event) {
    // In tray mode minimizing in any way hides the window to the tray.
    if (event->type() == QEvent::WindowStateChange && tray && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        MinimizeWindow();
    }
    CKXWnd::changeEvent(event);
}

void CMainFrame::resizeEvent(QResizeEvent*) {
    if (view) LayOutView();
}

void CMainFrame::HandleKey(int virtualKey, bool ctrl, bool alt, bool shift) {
    if (PlayerKey key = PlayerKeyOf(virtualKey, ctrl, alt, shift); key != PlayerKey::None) {
        if (onPlayerKey) onPlayerKey(key);
        return;
    }
    if (std::optional<WindowsKeyDown> down = WindowKeyDown(virtualKey, ctrl, alt, shift)) {
        document.RunKeyEvent(down->virtualKey, down->ctrl, down->alt, down->shift);
    }
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    Qt::KeyboardModifiers modifiers = event->modifiers();
    int virtualKey = VirtualKeyOfQtKey(event->key(), modifiers & Qt::KeypadModifier);
    if (PlayerKey key = PlayerKeyOf(virtualKey, modifiers & Qt::ControlModifier, modifiers & Qt::AltModifier,
                                    modifiers & Qt::ShiftModifier);
        key != PlayerKey::None) {
        if (onPlayerKey) onPlayerKey(key);
        return;
    }
    if (std::optional<WindowsKeyDown> down = KeyDownOfQtKey(event->key(), modifiers)) {
        document.RunKeyEvent(down->virtualKey, down->ctrl, down->alt, down->shift);
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closed) {
        event->accept();
        return;
    }
    // The window closes only through the deferred close, after the closing scripts.
    event->ignore();
    if (document.ScriptDepth() != 0 && askToStopScript) {
        // A script is running (one that waits and serves events): the person chooses.
        if (askToStopScript()) {
            document.ScriptEngine().StopRunningScript();
            closeAfterScript = true;
            SetTimer(closeTimerId, 100);
        }
        return;
    }
    // A second request while the close is under way would run the closing scripts twice.
    if (document.Closing() && IsTimerSet(closeTimerId)) return;
    if (!document.QueryAllowProjectClose()) return;
    RunCloseSequence();
    SetTimer(closeTimerId, 100);
}

void CMainFrame::OnTimer(int id) {
    if (id != closeTimerId) return;
    if (document.ScriptDepth() != 0) {
        // A close that comes while a script runs (one that pumps events) is dropped, unless that
        // script was stopped for it: then the close waits for the script to end.
        if (!closeAfterScript) KillTimer(closeTimerId);
        return;
    }
    KillTimer(closeTimerId);
    if (closeAfterScript) {
        closeAfterScript = false;
        RunCloseSequence();
        SetTimer(closeTimerId, 100);
        return;
    }
    view->LeaveCurrentPage();
    closed = true;
    close();
}
