#pragma once

// The board's built-in background tile: a drawn cork board texture whose edges join when repeated.

#include <QImage>

QImage QVCorkTile();
