// The id of a stored document: none, or one of the slots 1..100 the file
// dialog lists. Its text "001".."100" names the slot in the data files, the
// list rows, the issue log's Slot column and the --pdf argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class DocumentId final {
  public:
    static constexpr int kFirstSlot = 1;
    static constexpr int kLastSlot = 100;

    DocumentId() = default; // none

    // The id of slot `number`; none outside 1..100.
    static DocumentId Slot(int number);
    // The id a three-digit slot text "001".."100" names; none for any other text.
    static DocumentId Parse(std::string_view text);

    bool IsNone() const { return m_slot == 0; }
    int SlotNumber() const { return m_slot; } // 0 for none
    // "001".."100", empty for none.
    std::string Text() const;

    bool operator==(const DocumentId&) const = default;

  private:
    explicit DocumentId(int slot) : m_slot(slot) {}

    int m_slot = 0;
};
