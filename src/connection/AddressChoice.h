#pragma once
// Adding an address to the address choice: ComboBox1 and ListBox1 get the
// address as a new item, and the list box grows until it is 170 pixels high;
// beyond that it keeps its height, becomes 42 pixels wide and Label15 moves
// right so that the list's scroll bar does not cover it.

struct AddressListGeometry {
    int listHeight = 0;  // ListBox1 height
    int listWidth = 0;   // ListBox1 width
    int labelLeft = 0;   // Label15 left edge
};

// The geometry after one more address has been added.
constexpr AddressListGeometry afterAddingAddress(AddressListGeometry g) {
    if (g.listHeight < 170) {
        g.listHeight += 15;
    } else {
        g.listWidth = 42;
        g.labelLeft += 15;
    }
    return g;
}
