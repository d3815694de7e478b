// The sine table of the klDraw layer (sinTable in kldraw.h), filled by klDrawInit.
#pragma once

void FillSinTable();
