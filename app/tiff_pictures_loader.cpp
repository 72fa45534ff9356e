// SPDX-License-Identifier: MIT
// The program's stand-in for the TIFF writer: it loads the module that holds it.
//
// libtiff brings six more libraries (codecs the writer never uses), about 1.4 ms of every
// start. Linked into the program itself, this definition comes before the picture
// library's, so the object that holds the original, and libtiff with it, stays out of the
// program; the original lives in the TIFF module, loaded only for a TIFF file.
#include "app/program_modules.h"
#include "app/tiff_pictures_entry.h"
#include "picture/tiled_tiff.h"

#include <dlfcn.h>
#include <string>

namespace {

// The module's functions, or null with why not in error.
const TiffPictureFunctions *TiffPictures(std::string &error)
{
    static std::string loadError;
    static const TiffPictureFunctions *const functions = [] {
        const std::string path = ProgramModulePath(ZORVE_TIFF_PICTURES_MODULE);
        // Kept loaded until the process exits: the writers it makes run its code.
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = module == nullptr
            ? nullptr
            : reinterpret_cast<TiffPicturesEntry>(dlsym(module, kTiffPicturesEntryName));
        if (entry == nullptr) {
            const char *reason = dlerror();
            loadError = reason != nullptr ? reason : path + " holds no TIFF writer";
            return static_cast<const TiffPictureFunctions *>(nullptr);
        }
        return entry();
    }();
    error = loadError;
    return functions;
}

} // namespace

std::unique_ptr<PictureSink> OpenTiledTiff(QIODevice &device, const PictureLayout &layout,
                                           QString &error)
{
    std::string loadError;
    const TiffPictureFunctions *functions = TiffPictures(loadError);
    if (functions == nullptr) {
        error = QStringLiteral("TIFF files need the program's module: %1")
                    .arg(QString::fromLocal8Bit(loadError.c_str()));
        return nullptr;
    }
    return std::unique_ptr<PictureSink>(functions->open(device, layout, error));
}
