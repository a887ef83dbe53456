#pragma once

// The open-file dialog. It keeps the last name, so the next time starts from
// it, and takes a typed name of a file that does not exist (the loader says
// so). The first time it starts among the sample mazes. No default
// extension, no title of its own.

#include "BaseWindow.h"
#include "game/Picture.h"

#include <functional>
#include <string>

class TOpenDialog : public TObject {
public:
    // The filter as "Description|pattern".
    TOpenDialog(TWinControl& owner, const char* name, std::string filter);

    const std::string& filter() const { return filter_; }
    // The full path, UTF-8.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }

    // Shows the modal dialog. True when the player confirmed a name, false
    // on cancel or when the dialog cannot be shown.
    bool execute();
    // Loads the chosen file as the game's loader does.
    Picture loadChosenFile() const;

    // Where the sample mazes are: mazes\ beside the program (the portable
    // folder), else the source tree's, for a program run from its build
    // tree. Empty when neither exists. The dialog starts there the first time.
    static std::wstring samplesFolder();

    // Tests answer the dialog here instead of showing it: the function gets
    // the dialog, may set its file name, and returns what execute() returns.
    static inline std::function<bool(TOpenDialog&)> answer;

private:
    TWinControl& owner_;
    std::string filter_;
    std::string fileName_;
};
