#pragma once

// The Open command's view of a window (game/OpenMaze.h): the picture
// control it shows the maze in, and the form it fits to the maze. Written
// over the form's and the image's contracts (ComponentBase.h), so it is
// tested without a platform.

#include "app/FormLayout.h"
#include "game/OpenMaze.h"
#include "game/Picture.h"

#include <cstdint>
#include <utility>

template <typename Form, typename Image>
class OpenTarget final : public MazeHost {
public:
    OpenTarget(Form& form, Image& image) : form_(form), image_(image) {}

    Picture& replacePicture(Picture picture) override
    {
        image_.setPicture(std::move(picture));
        return image_.picture();
    }
    void fitToPicture(std::int32_t width, std::int32_t height) override
    {
        const form::Size outer = form::outerSizeFor(width, height);
        form_.setOuterWidth(outer.width);
        form_.setOuterHeight(outer.height);
    }
    void enablePointer() override
    {
        // The key pixels were painted over since the picture was shown.
        image_.repaint();
        image_.setPointerEnabled(true);
    }

private:
    Form& form_;
    Image& image_;
};
