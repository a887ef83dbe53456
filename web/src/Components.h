#pragma once

// The window's components in the page, each what the window's unit expects
// of it (app/ComponentBase.h). The page's script draws them: every change a
// component makes reaches it through the hooks it registered (Components.cpp), and
// its events come in through the module's bindings (Bindings.cpp).

#include "ChosenFile.h"
#include "app/ComponentBase.h"
#include "game/Game.h"
#include "game/Picture.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A component of the page, found by its name when an event comes in.
class TNamed : public TObject {
public:
    explicit TNamed(const char* name) : name_(name) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class TForm : public TNamed, public FormSize<TForm>, public ComponentOwner {
    friend FormSize<TForm>;

public:
    // `place` holds the outer top-left corner and the client size; the
    // page has no place on the screen, only the size.
    TForm(const char* name, const std::string& caption, Bounds place);

    // The page cannot close its tab: the game ends on a plain page.
    void close();
    bool closed() const { return closed_; }

    // The component of this name, or null.
    TNamed* find(const std::string& name) const;

private:
    bool closed_ = false;

    // Tells the page the client size it shows.
    void applySize() const;
};

// The strip is the page's own; nothing of it changes.
class TPanel : public TNamed {
public:
    TPanel(TForm&, const char* name, Bounds, TAlign, TColor) : TNamed(name) {}
};

class TLabel : public TNamed, public StatusDisplay {
public:
    TLabel(TPanel&, const char* name, Bounds, const std::string& caption, TColor color);

    std::string caption() const override { return caption_; }
    void setCaption(const std::string& caption) override;
    TColor color() const override { return color_; }
    void setColor(TColor color) override;

private:
    std::string caption_;
    TColor color_ = 0;
};

class TButton : public TNamed {
public:
    template <typename Parent>
    TButton(Parent&, const char* name, Bounds, const std::string&, int) : TNamed(name)
    {
    }

    TNotifyEvent OnClick;
};

class TImage : public TNamed, public ImageBase<TImage> {
    friend ImageBase<TImage>;

public:
    TImage(TForm&, const char* name, Bounds, TAlign) : TNamed(name) {}

    // The page draws the picture's pixels anew.
    void repaint() const;

private:
    void pictureReplaced() const { repaint(); }
};

// Ticks come from the page's interval while the flag is set.
class TTimer : public TNamed, public StopwatchTimer {
public:
    TTimer(TForm&, const char* name, int interval) : TNamed(name), interval_(interval) {}
    ~TTimer() override;

    int interval() const { return interval_; }

    TNotifyEvent OnTimer;

private:
    int interval_;

    void startTicks() override;
    void stopTicks() override;
};

// The page's file chooser cannot be waited for: the page reads the chosen
// file into the module first, then runs the Open command, whose dialog then
// answers with that file.
class TOpenDialog : public TNamed {
public:
    TOpenDialog(TForm&, const char* name, std::string filter) : TNamed(name), filter_(std::move(filter)) {}

    const std::string& filter() const { return filter_; }

    // What the page did with the chosen file before the Open command runs.
    enum class Read { None, Skipped, NoMemory, Unreadable, Whole };

    // Starts on a chosen file: false when its name is one no reader takes
    // or it is larger than any picture file (it is then not read at all).
    bool prepare(const std::string& name, double size);
    // The next piece of the file the reader needs (ChosenFile), none once
    // it needs no more.
    ChosenFile::Piece nextPiece();
    // Whether the page read every piece asked for.
    void readDone(bool whole);

    // True once, after the page has prepared a file.
    bool execute();
    // The chosen file, decoded as the loader decodes a file it read; the
    // failures are the loader's for a file that could not be read.
    Picture loadChosenFile();

private:
    std::string filter_;
    std::string name_;
    ChosenFile file_;
    Read read_ = Read::None;
};

class TApplication : public ApplicationShell<TApplication> {
    friend ApplicationShell<TApplication>;

public:
    ~TApplication();

    void Initialize() {}
    // The page shows the window; events come from the browser's own loop.
    void Run();

    // Shown over the page; the page's boxes are modal, but the call does not
    // wait for them. The result is the only button's.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    // The program's name, as the desktop forms it from its file.
    std::string Title() const { return "trulimek"; }

    // The main form, once the page has started it, and its end.
    TForm* MainForm() const { return mainForm_.get(); }
    void destroyMainForm() { mainForm_.reset(); }

private:
    ApplicationPointer<TApplication> pointer_{Application, *this};
    std::unique_ptr<TForm> mainForm_;

    bool hasMainForm() const { return mainForm_ != nullptr; }
    void adoptMainForm(TForm* form) { mainForm_.reset(form); }
};

