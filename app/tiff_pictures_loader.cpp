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

#include <string>

std::unique_ptr<PictureSink> OpenTiledTiff(QIODevice &device, const PictureLayout &layout,
                                           QString &error)
{
    std::string loadError;
    const TiffPictureFunctions *functions = ProgramModuleFunctions<TiffPictureFunctions>(
        ZORVE_TIFF_PICTURES_MODULE, kTiffPicturesEntryName, loadError);
    if (functions == nullptr) {
        error = QStringLiteral("TIFF files need the program's module: %1")
                    .arg(QString::fromLocal8Bit(loadError.c_str()));
        return nullptr;
    }
    return std::unique_ptr<PictureSink>(functions->open(device, layout, error));
}
