#pragma once

// The reactions of the order editor's door and order controls that fill amounts at once: a
// count, a length or a size typed, a model chosen from a list, a box ticked or cleared, the
// spin buttons of the extension depth. Prices come from the row the lookup's list stands on and
// from the settings row (T_Cfg).
//
// Three rules hold for every reaction:
// - a reaction writes only into a row that is being edited (the operator's typing or choice put
//   it there, or the reaction opened the current door itself on the operator's command); a row
//   in browse state (another door or order became current, a list closed without a choice) is
//   left as it is;
// - a list price is used only when the list stands on the row the door names; a door whose
//   model is empty or names no list row is priced at 0 and nothing is copied from the list;
// - moving to another door or order never recomputes or replaces its stored amounts: only the
//   enabled states follow the current row's flags.

#include <QObject>

class DBCheckBox;
class DBLookupCombo;
class DBNumEdit;
class Dataset;
class Money;
class TFOrder;

class DoorOptions : public QObject {
    Q_OBJECT
public:
    // Attaches the reactions to the editor's controls; the object lives as the editor's child.
    explicit DoorOptions(TFOrder* editor);

    // A hardware group: count × list price, plus fitting.
    struct Hardware {
        DBNumEdit* count;
        DBLookupCombo* model;
        const char* sumField;
        DBCheckBox* fitting;
        DBNumEdit* fittingSum;
        const char* cfgPrice; // fitting price per piece in CFG
    };

    // ---- pattern 1, one function per step for the four groups
    void countChange(const Hardware& group);
    void modelCloseUp(const Hardware& group);
    void fittingClick(const Hardware& group, bool ticked);

    void E_LATCH_NUMChange() { countChange(m_latch); }
    void E_HINGE_NUMChange() { countChange(m_hinge); }
    void E_LOCK_NUMChange() { countChange(m_lock); }
    void E_HAND_NUMChange() { countChange(m_hand); }
    void CB_LatchCloseUp() { modelCloseUp(m_latch); }
    void CB_HingeCloseUp() { modelCloseUp(m_hinge); }
    void CB_LockCloseUp() { modelCloseUp(m_lock); }
    void CB_HANDCloseUp() { modelCloseUp(m_hand); }
    void CB_LATCH_SETClick(bool ticked) { fittingClick(m_latch, ticked); }
    void CB_HINGE_SETClick(bool ticked) { fittingClick(m_hinge, ticked); }
    void CB_LOCK_SETClick(bool ticked) { fittingClick(m_lock, ticked); }
    void CB_HAND_SETClick(bool ticked) { fittingClick(m_hand, ticked); }

    // ---- pattern 2
    void E_SEALANT_NUMChange();
    void CB_SealModCloseUp();
    void B_SealantGetClick();
    void E_FURN_NUMChange();
    void CB_FurnCloseUp();

    // ---- pattern 3
    void E_Ob1CloseUp();
    void E_Ob2CloseUp();
    void CB_KorCloseUp();
    void RzDBLookupComboBox4CloseUp();
    void E_INSTALL_WAYCloseUp();
    void CB_RouteCloseUp();

    // ---- pattern 4
    void E_KorWChange();
    void RzSpinButtons1UpRightClick();
    void RzSpinButtons1DownLeftClick();
    void E_NUMFloorChange();

    // ---- pattern 5
    void CH_DELIVERYClick(bool ticked);
    void CH_INSTALLClick(bool ticked);
    void CH_KOR_OVALClick(bool ticked);

    // The size of one step of the spin buttons, mm.
    static constexpr int DepthStep = 5;

private:
    void connectHardware(const Hardware& group);
    // The list row the combo's field names, or nullptr (empty field, no such row, or the list
    // standing elsewhere).
    const Dataset* listRow(const DBLookupCombo* combo, const char* listField = "NAME") const;
    Money listPrice(const DBLookupCombo* combo, const char* column = "PRICE") const;
    Money cfgPrice(const char* column) const;
    bool doorEditing() const;
    bool shown() const;
    // A change of a size edit started by the operator or by code on the door being edited, not
    // by another door becoming current.
    bool sizeChangedHere(const DBNumEdit* edit) const;
    void recomputeCasing(const DBLookupCombo* combo, const char* sumField, const char* width);

    TFOrder* m_editor;
    Hardware m_latch, m_hinge, m_lock, m_hand;
};
