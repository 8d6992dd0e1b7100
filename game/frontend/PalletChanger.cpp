/*
 * Toggles between two pages by sliding both at once, and ignores presses until the second page's
 * slide has finished.
 */
#include "game/frontend/PalletChanger.h"

#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"

void PalletChanger::OnButtonPressed()
{
    if (isInTransition || !pallet1 || !pallet2)
        return;
    isInTransition = true;
    float to1 = 0.0f, to2 = xPos;
    if (onPalletNo != 0) {
        onPalletNo = 0;
    } else {
        onPalletNo = 1;
        // With xPos at 1080, page 1 puts pallet1 at -1080 and pallet2 at 0; page 0 puts them at 0
        // and 1080.
        to1 = -xPos;
        to2 = 0.0f;
    }
    if (selectImage1)
        selectImage1->SetActive(onPalletNo == 0);
    if (selectImage2)
        selectImage2->SetActive(onPalletNo == 1);
    engine::Tween::MoveLocalX(*pallet1, to1, 0.5f);
    engine::Tween::MoveLocalX(*pallet2, to2, 0.5f).SetOnComplete([this] { isInTransition = false; });
}
