/*
 * Passes events from a front end to the program's own steps: picture results queue up and are
 * taken oldest first, and a close request goes from none to waiting to asking until it is
 * answered.
 */
#include "platform/api/platform.h"

#include <cstdio>

#include "platform/files/numbered_files.h"
#include "platform/files/png_file.h"

namespace kalvero {

void Platform::take_picture() {
    const NumberedFiles files = create_numbered_files("kalvero", {"png"});
    if (!files.ok()) {
        // No name was obtained, so the notice carries the error alone.
        picture_notices_.push_back({"", files.error});
        return;
    }
    const std::string& name = files.names.front();
    if (OutputResult written = write_screenshot_png(screen(), name); !written) {
        std::remove(name.c_str());  // the name was ours; an empty or half picture helps nobody
        picture_notices_.push_back({name, written.error});
        return;
    }
    picture_notices_.push_back({name, ""});
}

std::optional<Platform::PictureNotice> Platform::take_picture_notice() {
    if (picture_notices_.empty()) return std::nullopt;
    PictureNotice notice = std::move(picture_notices_.front());
    picture_notices_.pop_front();
    return notice;
}

bool Platform::request_close() {
    // An earlier request is still open; its state stays as it was.
    if (close_request_ != CloseRequest::none) return true;
    close_request_ = CloseRequest::waiting;
    return false;
}

bool Platform::take_close_request() {
    // Moving on to asking makes one request raise one question.
    if (close_request_ != CloseRequest::waiting) return false;
    close_request_ = CloseRequest::asking;
    return true;
}

}  // namespace kalvero
