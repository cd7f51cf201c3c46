#pragma once

#include "framework/PtrList.h"
#include "framework/TextBuffer.h"

// A menu for the platform's popup: an ordered list of items it owns, an optional number prefix
// for their texts and, after the platform showed it, the chosen item's index (-1: none). Made
// by a control on the editor's thread for one showing and deleted afterwards.
class IPopupMenu
{
public:
    enum Prefix { kNoPrefix = 0, kPrefix1 = 1, kPrefix2 = 2, kPrefix3 = 3 };   // "%1d: ", "%02d: ", "%03d: "

    class Item
    {
    public:
        enum Flags { kGrayed = 1, kDisabled = 2, kChecked = 4, kSeparator = 8 };
        Item(const char* text, int flags);
        ~Item();
        const char* Text() const { return text.Get(); }
        int Flags() const { return flags; }
        IPopupMenu* Submenu() const { return submenu; }   // shown menus skip items that carry one

    private:
        TextBuffer text;
        IPopupMenu* submenu = nullptr;   // owned; never set in this program
        int flags;
    };

    explicit IPopupMenu(int prefix = kNoPrefix) : prefix(prefix) {}
    virtual ~IPopupMenu();
    IPopupMenu(const IPopupMenu&) = delete;
    IPopupMenu& operator=(const IPopupMenu&) = delete;

    // index -1 appends; any other index inserts there (clamped to the list).
    virtual Item* AddItemText(const char* text, int index = -1, int flags = 0);
    // Takes ownership; null when the list could not grow (the item is then deleted).
    virtual Item* AddItem(Item* item, int index = -1);
    virtual Item* AddSeparator(int index = -1);

    int ItemCount() const { return items.Count(); }
    Item* GetItem(int index) const { return items.Get(index); }
    int Prefix() const { return prefix; }
    int ChosenIndex() const { return chosen; }
    void SetChosenIndex(int index) { chosen = index; }
    // The text the platform shows for item index (0-based), with its number prefix, in out.
    void ItemLabel(int index, char* out, int capacity) const;

private:
    int prefix;
    int chosen = -1;
    OwnedPtrList<Item> items;
};
