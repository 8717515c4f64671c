// Menu items whose mnemonic is a full-width letter or digit.
#pragma once

class QMenu;

namespace menukeys {
// An item of `menu` whose mnemonic is full-width ("保存(&Ａ)...") is also
// chosen by the half-width key, which is what the key types while the input
// method is off, unless another item has that half-width mnemonic.
void AcceptHalfWidthMnemonics(QMenu* menu);
} // namespace menukeys
