#pragma once

// The floor program's copy of the main window's picture.
#define kFloorPicture 1
