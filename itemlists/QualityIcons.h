#pragma once
// Bitmap 285: the four 16 x 16 quality-score icons of the item reports side by side on a
// magenta mask (RGB(255, 0, 255)): a green smile (80 and more), a blue face (20 to 79), an
// orange frown (1 to 19) and a grey face without a score.
void RegisterQualityIcons();
