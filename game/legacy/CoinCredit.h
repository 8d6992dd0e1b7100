#pragma once

// The glider mode's coin credit, shared by the gliders and the coin trigger: "coin" + 1, a light haptic,
// the HUD's coin text. Returns the new total.
int CreditOneCoin();
