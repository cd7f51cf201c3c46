/*
 * Owns a popup menu's items, including any submenu an item holds. It adds items by appending or
 * inserting them, and formats each item's shown label with the menu's optional numeric prefix.
 */
#include "editor/IPopupMenu.h"

#include <cstdio>
#include <new>

IPopupMenu::Item::Item(const char* itemText, int itemFlags) : flags(itemFlags)
{
    if (itemText) text.Set(itemText);
}

IPopupMenu::Item::~Item()
{
    // Deleting the item also deletes its submenu, and through it all of that submenu's items.
    delete submenu;
}

IPopupMenu::~IPopupMenu()
{
    items.DeleteAll();
}

IPopupMenu::Item* IPopupMenu::AddItemText(const char* text, int index, int flags)
{
    // The nothrow allocation may yield null, which AddItem turns into a null result.
    return AddItem(new (std::nothrow) Item(text, flags), index);
}

IPopupMenu::Item* IPopupMenu::AddItem(Item* item, int index)
{
    if (!item) return nullptr;
    // -1 appends, and any other index goes to Insert.
    const bool added = index == -1 ? items.Add(item) : items.Insert(index, item);
    if (!added) {
        delete item;
        return nullptr;
    }
    return item;
}

IPopupMenu::Item* IPopupMenu::AddSeparator(int index)
{
    return AddItem(new (std::nothrow) Item(nullptr, Item::kSeparator), index);
}

void IPopupMenu::ItemLabel(int index, char* out, int capacity) const
{
    if (!out || capacity <= 0) return;
    out[0] = '\0';
    const Item* item = items.Get(index);
    if (!item) return;
    const size_t size = static_cast<size_t>(capacity);
    switch (prefix) {
    // Numbers count from 1. Item 4 under kPrefix2 reads "05: " followed by its text; snprintf cuts
    // labels that exceed capacity.
    case kPrefix1: std::snprintf(out, size, "%1d: %s", index + 1, item->Text()); break;
    case kPrefix2: std::snprintf(out, size, "%02d: %s", index + 1, item->Text()); break;
    case kPrefix3: std::snprintf(out, size, "%03d: %s", index + 1, item->Text()); break;
    default: std::snprintf(out, size, "%s", item->Text()); break;
    }
}
