#pragma once

// The floor program's copies of the main window's picture and outline.
#define kFloorPicture 1
#define kFloorOutline 2
