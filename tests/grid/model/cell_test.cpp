// The cell family's construction from the default cell and every non-drawing virtual
// operation, class by class, with the check box's mouse handling.
#include "grid/model/cell.h"
#include "grid/model/matrix.h"
#include "host/host_routines.h"
#include "runtime/runtime.h"
#include "tests/grid/model/model_tests.h"

namespace {

using namespace tabulon;
using gridtest::HostString;

// Checks the state and return values of the cell classes without drawing anything. `Make` builds a
// cell of the wanted kind, mostly as a copy of a template whose fields hold unusual values, and
// the tests then call the common operations and read the fields back. Plain cells must ignore
// control operations, while check boxes turn values, presses and releases into a state number and
// flag bits. Strings, styles and pictures are counted by reference, so a test releases each cell
// it makes and compares the counts with those it started from.
class CellTest : public gridtest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        style = NewStyle("Arial", 9, 0);
        templateCell = new CCell(nullptr, style);
        // These values differ from the defaults that a progress cell shows, such as a column span
        // of 1, so a field left out of the copy would be noticed.
        templateCell->alignment = 2;
        templateCell->leftIndent = 4;
        templateCell->topIndent = 5;
        templateCell->rightIndent = 6;
        templateCell->colSpan = 3;
        templateCell->backColor = 0x00ABCDEF;
        templateCell->hasBackColor = 1;
    }
    void TearDown() override {
        templateCell->Release();
        style->Release();
        ModelTest::TearDown();
    }
    // The numbers are those `FactoryType` reports. Whatever is not 0 to 3 gives a disclosure cell,
    // which the tests ask for as 5. The caller owns the returned reference.
    CCell* Make(int factory) {
        switch (factory) {
            case 0: return new CCell(FromTemplate{}, *templateCell);
            case 1: return new CExtendedCell(FromTemplate{}, *templateCell);
            case 2: return new CProgressCell();
            case 3: return new CCheckBoxCell(FromTemplate{}, *templateCell);
            default: return new CDisclosureCell(FromTemplate{}, *templateCell);
        }
    }
    CStyle* style = nullptr;
    CCell* templateCell = nullptr;
};

TEST_F(CellTest, CopiesTakeTheTemplatesFieldsButNotItsText) {
    HostString text("kept out");
    templateCell->SetText(text.get());
    struct Case {
        int kind;
        int32_t factoryType;
        bool extended;
        uint8_t leftIndent;
    };
    // The control needs room left of the text, so the template's indent of 4 grows by 19 for a
    // check box, to 23, and by 16 for a disclosure cell, to 20. Kind 2 is absent because it is not
    // made from the template.
    for (const Case& c : {Case{0, 0, false, 4}, Case{1, 1, true, 4}, Case{3, 3, true, 23}, Case{5, 5, true, 20}}) {
        CCell* cell = Make(c.kind);
        EXPECT_EQ(cell->RefCount(), 1);
        EXPECT_EQ(cell->FactoryType(), c.factoryType);
        EXPECT_EQ(cell->IsExtended(), c.extended);
        EXPECT_EQ(cell->text, nullptr);
        EXPECT_EQ(cell->style, style);
        EXPECT_EQ(cell->alignment, 2);
        EXPECT_EQ(cell->leftIndent, c.leftIndent) << c.kind;
        EXPECT_EQ(cell->topIndent, 5);
        EXPECT_EQ(cell->rightIndent, 6);
        EXPECT_EQ(cell->colSpan, 3);
        EXPECT_EQ(cell->backColor, 0x00ABCDEFu);
        EXPECT_EQ(cell->hasBackColor, 1);
        if (c.extended) {
            // The cast is valid only for the kinds whose case says extended; a factory-0 cell has
            // none of these fields.
            auto* e = static_cast<CExtendedCell*>(cell);
            EXPECT_EQ(e->borderLeft + e->borderRight + e->borderTop + e->borderBottom, 0);
            EXPECT_EQ(e->borderWidth, 1);
            EXPECT_EQ(e->borderColor, 0u);
            EXPECT_EQ(e->picture, nullptr);
        }
        cell->Release();
    }
    // The two references left are the fixture's and the template's.
    EXPECT_EQ(style->RefCount(), 2) << "the style is retained by each copy and given back";
    templateCell->SetText(nullptr);
}

TEST_F(CellTest, CheckBoxAndDisclosureDefaults) {
    auto* box = static_cast<CCheckBoxCell*>(Make(3));
    EXPECT_EQ(box->state, 1);
    EXPECT_EQ(box->pushed, 0);
    EXPECT_EQ(box->disabled, 0);
    EXPECT_EQ(box->controlLeftIndent, 0);
    EXPECT_EQ(box->controlTopIndent, 0);
    box->Release();
    auto* disclosure = static_cast<CDisclosureCell*>(Make(5));
    EXPECT_EQ(disclosure->disclosureValue, 0);
    EXPECT_EQ(disclosure->state, 1);
    disclosure->Release();
    // The indent is read when the cell is built, so only boxes made after this line see it: 250 +
    // 19 = 269, stored in 8 bits as 269 - 256 = 13.
    templateCell->leftIndent = 250;  // 8-bit indents wrap
    box = static_cast<CCheckBoxCell*>(Make(3));
    EXPECT_EQ(box->leftIndent, 13);
    box->Release();
}

TEST_F(CellTest, ProgressCellsStartWithoutTemplateOrStyle) {
    auto* progress = static_cast<CProgressCell*>(Make(2));
    EXPECT_EQ(progress->style, nullptr);
    // The template has alignment 2, indents and a span of 3; the defaults here show that none of
    // it reaches a progress cell.
    EXPECT_EQ(progress->alignment, kColumnAlignment);
    EXPECT_EQ(progress->leftIndent + progress->topIndent + progress->rightIndent, 0);
    EXPECT_EQ(progress->colSpan, 1);
    EXPECT_EQ(progress->hasBackColor, 0);
    EXPECT_EQ(progress->maximum, 0);
    EXPECT_EQ(progress->value, 0);
    EXPECT_FALSE(progress->IsExtended());
    EXPECT_EQ(progress->FactoryType(), 2);
    progress->Release();
}

TEST_F(CellTest, ValueOperationsByClass) {
    // SetValue(v), then what GetValue, GetChecked and GetEnabled say.
    struct Case {
        int kind;
        int32_t v;
        int32_t value;
        bool checked;
    };
    // Plain and extended cells drop the value and read 0. Progress and disclosure cells keep it,
    // negative ones too, but never count as checked. For a check box any value above zero is
    // checked, so the mixed value 2 is as well.
    const Case cases[] = {
        {0, 7, 0, false},  {1, 7, 0, false},  {2, 7, 7, false},  {2, -3, -3, false},
        {3, 0, 0, false},  {3, 1, 1, true},   {3, 2, 2, true},   {3, -1, -1, false},
        {5, 9, 9, false},  {5, -4, -4, false},
    };
    for (const Case& c : cases) {
        CCell* cell = Make(c.kind);
        cell->SetValue(c.v);
        EXPECT_EQ(cell->GetValue(), c.value) << c.kind << " " << c.v;
        EXPECT_EQ(cell->GetChecked(), c.checked) << c.kind << " " << c.v;
        EXPECT_EQ(cell->GetEnabled(), c.kind == 3 || c.kind == 5) << c.kind;
        cell->Release();
    }
}

TEST_F(CellTest, CheckBoxStatesFollowTheThemeNumbering) {
    auto* box = static_cast<CCheckBoxCell*>(Make(3));
    const struct {
        int32_t v, state;
    } values[] = {{0, 1}, {1, 5}, {2, 9}, {3, 13}, {INT32_MAX, -3}, {INT32_MIN, 1}};
    for (const auto& c : values) {
        box->SetValue(c.v);
        EXPECT_EQ(box->state, c.state) << c.v;
    }
    box->state = INT32_MIN;
    // Done in 32 bits, the subtraction would wrap to INT32_MAX and give 536870911 with the wrong
    // sign.
    EXPECT_EQ(box->GetValue(), -536870912);  // (INT32_MIN - 1) / 4, computed wide
    box->SetChecked(true);
    EXPECT_EQ(box->state, 5);
    box->SetChecked(false);
    EXPECT_EQ(box->state, 1);
    box->SetEnabled(false);
    // The flag is kept as the bit that is OR-ed into the classic drawing state, so it is 0x100 and
    // not 1.
    EXPECT_EQ(box->disabled, 0x100);
    EXPECT_FALSE(box->GetEnabled());
    box->SetEnabled(true);
    EXPECT_EQ(box->disabled, 0);
    box->SetControlLeftIndent(200);
    box->SetControlTopIndent(-3);
    // Control indents are signed 8-bit values: 200 - 256 = -56.
    EXPECT_EQ(box->GetControlLeftIndent(), -56);
    EXPECT_EQ(box->GetControlTopIndent(), -3);
    box->Release();
}

TEST_F(CellTest, PlainCellsIgnoreControlOperations) {
    for (int kind : {0, 1, 2}) {
        CCell* cell = Make(kind);
        cell->SetEnabled(true);
        cell->SetChecked(true);
        cell->SetControlLeftIndent(5);
        cell->SetControlTopIndent(5);
        EXPECT_FALSE(cell->GetEnabled());
        EXPECT_FALSE(cell->GetChecked());
        EXPECT_EQ(cell->GetControlLeftIndent(), 0);
        EXPECT_EQ(cell->GetControlTopIndent(), 0);
        // The point (5, 10) would lie inside a check box of this size, so the refusal comes from
        // the kind of cell and not from the position.
        EXPECT_FALSE(cell->MouseDown(5, 10, 50, 20));
        EXPECT_FALSE(cell->MouseDrag(5, 10, 50, 20));
        EXPECT_FALSE(cell->MouseUp(5, 10, 50, 20));
        cell->Release();
    }
}

TEST_F(CellTest, HitControlIsTheBoxInCellCoordinates) {
    auto* box = static_cast<CCheckBoxCell*>(Make(3));
    // Height 20: the box spans x 2..15 and y 3..16.
    const struct {
        int32_t x, y;
        // Right and bottom are exclusive: 2 + 14 = 16 and 3 + 14 = 17 already miss. The extreme
        // pair makes sure that the arithmetic does not wrap into a hit.
        bool hit;
    } points[] = {{2, 3, true}, {15, 16, true}, {1, 3, false}, {16, 3, false}, {2, 2, false}, {2, 17, false},
                  {INT32_MIN, INT32_MAX, false}};
    for (const auto& p : points) {
        EXPECT_EQ(box->HitControl(p.x, p.y, 50, 20), p.hit) << p.x << "," << p.y;
    }
    // The box now spans x 0 to 13 and, from 10 - 7 + 4, y 7 to 20. The template's text indent of 4
    // plays no part in this.
    box->SetControlLeftIndent(-2);
    box->SetControlTopIndent(4);
    EXPECT_TRUE(box->HitControl(0, 7, 50, 20));
    EXPECT_FALSE(box->HitControl(14, 7, 50, 20));
    EXPECT_TRUE(box->HitControl(0, 7 + 13, 50, 21));  // height 21: the same half, 10
    box->Release();
}

TEST_F(CellTest, MousePressTrackAndToggle) {
    auto* box = static_cast<CCheckBoxCell*>(Make(3));
    EXPECT_FALSE(box->MouseDown(30, 10, 50, 20));  // outside: no capture
    EXPECT_EQ(box->pushed, 0);
    EXPECT_TRUE(box->MouseDown(5, 10, 50, 20));
    EXPECT_EQ(box->pushed, 0x200);
    // A drag answers true only when `pushed` changes, which is the caller's cue to redraw; moving
    // about on one side of the edge answers false.
    EXPECT_FALSE(box->MouseDrag(6, 10, 50, 20));  // still inside: nothing to redraw
    EXPECT_TRUE(box->MouseDrag(40, 10, 50, 20));
    EXPECT_EQ(box->pushed, 0);
    EXPECT_FALSE(box->MouseDrag(41, 10, 50, 20));
    EXPECT_TRUE(box->MouseDrag(5, 10, 50, 20));
    EXPECT_EQ(box->pushed, 0x200);
    EXPECT_TRUE(box->MouseUp(5, 10, 50, 20));
    EXPECT_EQ(box->pushed, 0);
    EXPECT_EQ(box->state, 5);
    // No press came before this release and `pushed` is 0, yet the box toggles: the position of
    // the release alone decides.
    EXPECT_TRUE(box->MouseUp(5, 10, 50, 20));
    EXPECT_EQ(box->state, 1);
    box->SetValue(2);  // mixed becomes unchecked, then checked
    EXPECT_TRUE(box->MouseUp(5, 10, 50, 20));
    EXPECT_EQ(box->state, 1);
    EXPECT_TRUE(box->MouseUp(5, 10, 50, 20));
    EXPECT_EQ(box->state, 5);
    // Set by hand to stand for a press in progress. The release outside must clear it although it
    // answers false and leaves the state alone.
    box->pushed = 0x200;
    EXPECT_FALSE(box->MouseUp(40, 10, 50, 20));  // released outside: unchanged
    EXPECT_EQ(box->pushed, 0);
    EXPECT_EQ(box->state, 5);
    box->SetEnabled(false);
    EXPECT_FALSE(box->MouseDown(5, 10, 50, 20));
    EXPECT_EQ(box->pushed, 0);
    box->Release();
}

TEST_F(CellTest, TextAndStyleReferencesArePaired) {
    rt::Host& host = rt::Host::get();
    // The baseline is taken before the cell gets any text, so later counts show just what the cell
    // holds.
    const size_t strings = host.liveStrings();
    CCell* cell = Make(0);
    {
        HostString first("one");
        HostString second("two");
        cell->SetText(first.get());
        // Setting the string already held must neither add a lock nor drop the last one.
        cell->SetText(first.get());  // the same string again keeps one lock
        cell->SetText(second.get());
    }
    // Both local strings are gone with the block, so the one survivor is "two", kept by the cell's
    // lock; "one" was given back when it was replaced.
    EXPECT_EQ(host.liveStrings(), strings + 1);
    EXPECT_EQ(gridtest::Text(cell->text), "two");
    CStyle* other = NewStyle("Arial", 12, 0);
    cell->SetStyle(other);
    EXPECT_EQ(other->RefCount(), 2);
    // `SetStyle` released the old style as it took the new one. Setting the same style again below
    // leaves the count at 2.
    EXPECT_EQ(style->RefCount(), 2);  // this fixture's and the template's
    cell->SetStyle(other);
    EXPECT_EQ(other->RefCount(), 2);
    other->Release();
    auto* extended = static_cast<CExtendedCell*>(Make(1));
    REALpicture picture = newPicture(2, 2, 32);
    auto* held = new CPicture(picture);
    // From here the `CPicture` keeps the host picture alive, and after `held->Release()` the
    // extended cell is the sole owner of that `CPicture`.
    REALUnlockObject(picture);
    extended->SetPicture(held);
    held->Release();
    extended->Release();  // gives back the picture, and with it the host picture
    cell->Release();
    EXPECT_EQ(host.liveStrings(), strings);
}

}  // namespace
