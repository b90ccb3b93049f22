// print_to_png: shows a captured printer stream (--printer FILE) as the paper would.
//   print_to_png STREAM.prn OUT.png
// writes each printed page as a black-on-white PNG, OUT.png for the first and OUT-2.png,
// OUT-3.png ... for the pages after it, and names the printer language and page sizes. The
// stream may hold jobs of both printer languages; each is read in its own.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/png_file.h"
#include "printout_lib.h"

namespace {

using namespace kalvero;

RgbImage page_image(const printout::Page& page) {
    RgbImage image;
    image.width = std::max(1, page.width());
    image.height = std::max(1, page.height());
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 255);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.ink(x, y)) {
                const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
                image.rgb[i] = image.rgb[i + 1] = image.rgb[i + 2] = 0;
            }
    return image;
}

std::string page_path(const std::string& out, std::size_t index) {
    if (index == 0) return out;
    const std::size_t dot = out.rfind('.');
    const std::string stem = dot == std::string::npos ? out : out.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : out.substr(dot);
    return stem + "-" + std::to_string(index + 1) + ext;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: print_to_png STREAM.prn OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "print_to_png: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const printout::Printout printed = printout::decode(bytes);
    for (const std::string& w : printed.warnings)
        std::fprintf(stderr, "print_to_png: %s\n", w.c_str());
    if (printed.pages.empty()) {
        std::fprintf(stderr, "print_to_png: %s prints nothing\n", argv[1]);
        return 1;
    }
    for (std::size_t i = 0; i < printed.pages.size(); ++i) {
        const printout::Page& page = printed.pages[i];
        const char* language =
            page.language() == printout::Language::laser ? "laser raster" : "dot-matrix bit image";
        const std::string path = page_path(argv[2], i);
        if (auto r = write_png_rgb(page_image(page), path); !r) {
            std::fprintf(stderr, "print_to_png: %s\n", r.error.c_str());
            return 1;
        }
        std::printf("%s: %s, %d x %d dots at %d x %d dpi\n", path.c_str(), language, page.width(),
                    page.height(), page.dpi_x(), page.dpi_y());
    }
    return 0;
}
