// The GDI+-shaped picture layer over libvips, whole: include this.
#pragma once

#include "platform/imaging/Bitmap.h"
#include "platform/imaging/GdiplusTypes.h"
#include "platform/imaging/Graphics.h"
