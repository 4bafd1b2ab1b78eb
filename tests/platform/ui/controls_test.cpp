/*
 * Drives the plain controls on a shown form in two ways: through setters, as program code does,
 * and through the User... calls, which act as a person would and respect disabled, read-only and
 * hidden states. Handlers count or record the events, and the tests compare them with the
 * resulting state of the control. The fixture's Add places a control on the form or inside another
 * control. Several tests run a table of steps through CheckEventRows, in which each step starts
 * from the state the previous one left, so their order matters.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "rtl/exceptions.h"
#include "ui/dump.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {
namespace {

class ControlsTest : public testing::UiTest {
 protected:
  // The base fixture is set up first, as the form is created under Application(). The application
  // owns the form, and the pointer kept here is only borrowed.
  void SetUp() override {
    UiTest::SetUp();
    form = Create<TForm>(Application(), "FrmPrueba");
    form->Show();
  }
  // The form owns the control even when another control is its parent: the owner decides its
  // lifetime, the parent where it is shown and whether it is enabled in effect.
  template <class T>
  T* Add(const std::string& name, TControl* parent = nullptr) {
    T* c = Create<T>(form, name);
    c->SetParent(parent ? parent : form);
    return c;
  }
  TForm* form = nullptr;
};

// The event rules of the plain controls: what a person does fires the events, writes from code
// fire none (edits excepted: their OnChange follows every change of the text).
TEST_F(ControlsTest, UserActionsFireEventsAndCodeWritesDoNot) {
  int comboChange = 0, comboClick = 0, pageChange = 0, radioClick = 0, editChange = 0,
      listClick = 0;
  auto* combo = Add<TComboBox>("CmbBoxCodPens");
  combo->Items().SetCommaText("\"0. No Aplica\",\"1. Vejez\",\"2. Invalidez\"");
  combo->OnChange = [&](TComponent*) { ++comboChange; };
  combo->OnClick = [&](TComponent*) { ++comboClick; };
  auto* pages = Add<TPageControl>("PageControl1");
  auto* page0 = Add<TTabSheet>("TbSInformacion", pages);
  auto* page1 = Add<TTabSheet>("TbSFechas", pages);
  page0->SetCaption("&Información Básica");
  page1->SetCaption("&Fechas Contrato");
  pages->OnChange = [&](TComponent*) { ++pageChange; };
  auto* radio = Add<TRadioGroup>("RdGrp");
  radio->Items().SetCommaText("Si,No");
  radio->OnClick = [&](TComponent*) { ++radioClick; };
  auto* edit = Add<TEdit>("Edit1");
  edit->OnChange = [&](TComponent*) { ++editChange; };
  auto* list = Add<TListBox>("LstBx");
  list->Items().SetCommaText("b,a");
  list->OnClick = [&](TComponent*) { ++listClick; };

  // From code.
  combo->SetItemIndex(2);
  // Going to the second page and back leaves the first one active, so the user's later choice of
  // "Fechas Contrato" is a real change and must fire OnChange.
  pages->SetActivePage(page1);
  pages->SetActivePageIndex(0);
  radio->SetItemIndex(1);
  list->SetItemIndex(0);
  EXPECT_EQ(combo->Text(), "2. Invalidez");
  // Counters never go below zero, so a sum of 0 proves that none of the five events fired.
  EXPECT_EQ(comboChange + comboClick + pageChange + radioClick + listClick, 0);
  edit->SetText("uno");
  EXPECT_EQ(editChange, 1);

  // By the user.
  EXPECT_TRUE(combo->UserChoose("1. vejez"));
  EXPECT_TRUE(pages->UserChoose("Fechas Contrato"));
  EXPECT_TRUE(radio->UserChoose("si"));
  EXPECT_TRUE(list->UserChoose("a"));
  // Typing replaces the text that was there: "uno" gives way to "d", "do" and "dos", hence three
  // more changes after the one made by SetText.
  EXPECT_TRUE(edit->UserType("dos"));
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(pages->ActivePage(), page1);
  EXPECT_EQ(radio->ItemIndex(), 0);
  EXPECT_EQ((std::vector<int>{comboChange, comboClick, pageChange, radioClick, listClick}),
            (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(edit->Text(), "dos");
  EXPECT_EQ(editChange, 1 + 3);  // one change a key

  // Choosing the page that is shown changes nothing.
  EXPECT_TRUE(pages->UserChoose("Fechas Contrato"));
  EXPECT_EQ(pageChange, 1);
}

// The check box: the user's tick and untick fire OnClick; a write of its state from code does not,
// Click() from code does.
TEST_F(ControlsTest, CheckBoxEventRules) {
  auto* box = Add<TCheckBox>("ChkBxTurnos");
  std::vector<std::string> events;
  box->OnClick = [&](TComponent*) { events.push_back("OnClick " + box->DumpValue()); };
  // Each row holds a description, an action, the events that this action alone must add, and the
  // state shown afterwards. Note that Click() from code fires OnClick but leaves the box ticked,
  // and that a user's untick fires only if the box was not already clear.
  testing::CheckEventRows(
      events, [&] { return box->DumpValue(); },
      {
          {"ticked from code", [&] { box->SetChecked(true); }, {}, "[x]"},
          {"unticked by the user",
           [&] { EXPECT_TRUE(box->UserSetChecked(false)); },
           {"OnClick [ ]"},
           "[ ]"},
          {"unticked again by the user",
           [&] { EXPECT_TRUE(box->UserSetChecked(false)); },
           {},
           "[ ]"},
          {"ticked by the user",
           [&] { EXPECT_TRUE(box->UserSetChecked(true)); },
           {"OnClick [x]"},
           "[x]"},
          {"Click() from code", [&] { box->Click(); }, {"OnClick [x]"}, "[x]"},
          {"greyed from code", [&] { box->SetState(TCheckBoxState::Grayed); }, {}, "[-]"},
          {"a grey box unticked by the user",
           [&] { EXPECT_TRUE(box->UserSetChecked(false)); },
           {"OnClick [ ]"},
           "[ ]"},
          {"ticked by the user while disabled",
           [&] {
             // The box is enabled again inside the step, so the refusal is the only thing under
             // test and the box is left usable.
             box->SetEnabled(false);
             EXPECT_FALSE(box->UserSetChecked(true));
             box->SetEnabled(true);
           },
           {},
           "[ ]"},
      });
}

// The tree view: the user focusing another node fires OnChange; focusing from code, and clearing,
// do not. A double-click focuses the node first.
TEST_F(ControlsTest, TreeViewEventRules) {
  auto* tree = Add<TTreeView>("VirtualStringTree1");
  TTreeNode* root = tree->AddChild(nullptr, "Empresa", {1});
  TTreeNode* sales = tree->AddChild(root, "Ventas", {17});
  TTreeNode* plant = tree->AddChild(root, "Planta", {18});
  std::vector<std::string> events;
  // The tree may have no focused node, before the first focus and after Clear(), so the null case
  // needs a text of its own.
  auto focused = [&] { return tree->FocusedNode() ? tree->FocusedNode()->Text() : "(none)"; };
  tree->OnChange = [&](TComponent*) { events.push_back("OnChange " + focused()); };
  tree->OnDblClick = [&](TComponent*) { events.push_back("OnDblClick " + focused()); };
  // Both handlers record the node focused at the time they run. For a double-click on another node
  // the two entries must both name the new node, with OnChange first; on the node already focused
  // only OnDblClick is left. A node named by a text the tree lacks changes neither focus nor
  // events.
  testing::CheckEventRows(
      events, focused,
      {
          {"focused from code", [&] { tree->SetFocusedNode(sales); }, {}, "Ventas"},
          {"the user focuses another node",
           [&] { EXPECT_TRUE(tree->UserFocusNode(plant)); },
           {"OnChange Planta"},
           "Planta"},
          {"the user focuses the focused node",
           [&] { EXPECT_TRUE(tree->UserChoose("planta")); },
           {},
           "Planta"},
          {"the user double-clicks the focused node",
           [&] { EXPECT_TRUE(tree->UserDblClickNode(plant)); },
           {"OnDblClick Planta"},
           "Planta"},
          {"the user double-clicks another node",
           [&] { EXPECT_TRUE(tree->UserDblClickNode(root)); },
           {"OnChange Empresa", "OnDblClick Empresa"},
           "Empresa"},
          {"the user names a node the tree lacks",
           [&] { EXPECT_FALSE(tree->UserChoose("Bodega")); },
           {},
           "Empresa"},
          {"cleared from code", [&] { tree->Clear(); }, {}, "(none)"},
      });
}

// The memo: like an edit, OnChange follows every change of its text, typed or written from code,
// through Text or through Lines; the two stay in step.
TEST_F(ControlsTest, MemoEventRules) {
  auto* memo = Add<TMemo>("MmoClausula");
  auto text = [&] {  // line breaks shown as "/"
    std::string t = memo->Text();
    // Each pass replaces one line break and the "/" put in its place cannot form a new one, so the
    // loop ends: "a\r\nb\r\nc" becomes "a/b\r\nc", then "a/b/c".
    for (size_t at; (at = t.find("\r\n")) != std::string::npos;) t.replace(at, 2, "/");
    return t;
  };
  std::vector<std::string> events;
  memo->OnChange = [&](TComponent*) { events.push_back("OnChange " + text()); };
  // The text comes from Text() and the count from Lines(), so one string shows whether the two
  // views of the memo agree.
  auto shown = [&] { return text() + " in " + std::to_string(memo->Lines().Count()) + " lines"; };
  // Writing an equal text fires nothing. Typing "xy" replaces all three lines, one event a key,
  // and leaves a single line, while a cleared memo has 0 lines and not one empty line.
  testing::CheckEventRows(events, shown,
                          {
                              {"a line added from code",
                               [&] { memo->Lines().Add("Cláusula 1"); },
                               {"OnChange Cláusula 1"},
                               "Cláusula 1 in 1 lines"},
                              {"another line added from code",
                               [&] { memo->Lines().Add("Cláusula 2"); },
                               {"OnChange Cláusula 1/Cláusula 2"},
                               "Cláusula 1/Cláusula 2 in 2 lines"},
                              {"the text written from code",
                               [&] { memo->SetText("a\r\nb\r\nc"); },
                               {"OnChange a/b/c"},
                               "a/b/c in 3 lines"},
                              {"the same text from code",
                               [&] { memo->SetText("a\r\nb\r\nc"); },
                               {},
                               "a/b/c in 3 lines"},
                              {"the user types",
                               [&] { EXPECT_TRUE(memo->UserType("xy")); },
                               {"OnChange x", "OnChange xy"},
                               "xy in 1 lines"},
                              {"the lines cleared from code",
                               [&] { memo->Lines().Clear(); },
                               {"OnChange "},
                               " in 0 lines"},
                          });
}

// The disabled panel is two levels above the button. Enabled() reports the button's own flag,
// which stays true; EnabledInEffect() also takes the parents into account, and it is what focus
// and user clicks depend on.
TEST_F(ControlsTest, DisabledParentsDisableInEffectAndUsersCannotUseThem) {
  auto* panel = Add<TPanel>("Panel9");
  auto* inner = Add<TPanel>("Panel10", panel);
  auto* button = Add<TButton>("SpdBttnPlanta", inner);
  int clicks = 0;
  button->OnClick = [&](TComponent*) { ++clicks; };
  panel->SetEnabled(false);
  EXPECT_TRUE(button->Enabled());
  EXPECT_FALSE(button->EnabledInEffect());
  EXPECT_FALSE(button->CanFocus());
  EXPECT_THROW(button->SetFocus(), rtl::EInvalidOperation);
  EXPECT_FALSE(button->UserClick());
  EXPECT_EQ(clicks, 0);
  // The transcript holds the refused user click alone: the failed SetFocus() above reached the
  // test as an exception and was not reported there.
  EXPECT_EQ(Transcript(),
            (std::vector<std::string>{"error \"Control SpdBttnPlanta is disabled\""}));
  button->Click();  // code still can
  EXPECT_EQ(clicks, 1);
  panel->SetEnabled(true);
  EXPECT_TRUE(button->UserClick());
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, KeyPressMayDiscardKeysAndFocusMovesRunExit) {
  auto* nro = Add<TEdit>("DBEnro_cont");
  auto* other = Add<TEdit>("DBEcod_empl");
  // The handler gets the key by reference, and setting it to 0 discards it. With "  12 A" both
  // leading blanks arrive at position 0 and are dropped, while the blank after "12" arrives
  // further on and stays, which leaves "12 A".
  nro->OnKeyPress = [&](TComponent*, char32_t& key) {
    if (key == U' ' && nro->SelStart() == 0) key = 0;  // no leading blank
  };
  int exits = 0;
  nro->OnExit = [&](TComponent*) { ++exits; };
  EXPECT_TRUE(nro->UserType("  12 A"));
  EXPECT_EQ(nro->Text(), "12 A");
  EXPECT_TRUE(nro->Focused());
  // Entering another control is also leaving the focused one, so OnExit of the first edit runs
  // here, once.
  EXPECT_TRUE(other->UserEnter());
  EXPECT_EQ(form->ActiveControl(), other);
  EXPECT_EQ(exits, 1);
  nro->SetReadOnly(true);
  // A read-only edit refuses the typing as a whole and keeps its text.
  EXPECT_FALSE(nro->UserType("x"));
  EXPECT_EQ(nro->Text(), "12 A");
}

// An exit handler that focuses its own control keeps the focus there, whether the person left
// the control or moved to another one; without it the focus moves on.
TEST_F(ControlsTest, ExitThatFocusesItsControlKeepsTheFocus) {
  auto* nive = Add<TEdit>("DBdtrmt_nive");
  auto* other = Add<TEdit>("DBEcod_empl");
  bool volver = true;
  // The flag is captured by reference so that the same handler can hold the focus first and let it
  // go later.
  nive->OnExit = [&](TComponent*) {
    if (volver) nive->SetFocus();
  };
  EXPECT_TRUE(nive->UserEnter());
  EXPECT_TRUE(nive->UserExit());
  EXPECT_EQ(form->ActiveControl(), nive);
  // The result is true although the focus ends up back in the first edit. It does not tell where
  // the focus is, so ActiveControl() has to be checked as well.
  EXPECT_TRUE(other->UserEnter());
  EXPECT_EQ(form->ActiveControl(), nive);
  volver = false;
  EXPECT_TRUE(other->UserEnter());
  EXPECT_EQ(form->ActiveControl(), other);
}

TEST_F(ControlsTest, PagesTabsAndFocusOnHiddenPages) {
  auto* pages = Add<TPageControl>("PgCConceptos");
  TTabSheet* sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i] = Add<TTabSheet>("Tb" + std::to_string(i), pages);
    sheets[i]->SetCaption("Pagina " + std::to_string(i));
  }
  // Placed on the second sheet while the first is active, so the edit exists but cannot take the
  // focus until its page is shown.
  auto* edit = Add<TEdit>("DBEfec_deja", sheets[1]);
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_FALSE(edit->CanFocus());  // its page is not shown
  // The valid indexes are 0 to 2; one past the last raises an error instead of returning null.
  EXPECT_THROW(pages->Pages(3), rtl::EListError);

  // Hiding the tab takes the page out of the user's reach only: the sheet's own Visible() stays
  // true and code can still activate it.
  sheets[2]->SetTabVisible(false);
  EXPECT_TRUE(sheets[2]->Visible());  // the tab and the sheet are apart
  EXPECT_FALSE(pages->UserChoose("Pagina 2"));
  pages->SetActivePageIndex(2);  // code may still show it
  EXPECT_EQ(pages->ActivePage(), sheets[2]);

  bool refuse = true;
  // The handler can veto a page change through "allow". RevealControl has to move from page 2 to
  // page 1 to show the edit, so it reports false while the change is refused and succeeds once it
  // is allowed.
  pages->OnChanging = [&](TComponent*, bool& allow) { allow = !refuse; };
  EXPECT_FALSE(RevealControl(*edit));
  refuse = false;
  EXPECT_TRUE(RevealControl(*edit));
  EXPECT_TRUE(edit->CanFocus());
  edit->SetFocus();
  EXPECT_EQ(form->ActiveControl(), edit);
}

// Captions and codes are paired by position: "2" is the second code and so selects "Común". The
// trailing blank of "2 " does not count in the match, and Codigo() returns the code as listed. A
// code that is not in the list clears the selection, so the code reads back as empty.
TEST_F(ControlsTest, CodeCombosKeepCodesBesideCaptions) {
  auto* combo = Add<TCodeComboBox>("DBCBoxtip_rete");
  combo->Items().SetCommaText("Simplificado,Común");
  combo->Codigos().SetCommaText("1,2");
  combo->SetCodigo("2 ");
  EXPECT_EQ(combo->Text(), "Común");
  EXPECT_EQ(combo->Codigo(), "2");
  combo->SetCodigo("9");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Codigo(), "");
}

TEST_F(ControlsTest, ButtonsCloseModalFormsAndTheDefaultButtonAnswersEnter) {
  auto* ok = Add<TBitBtn>("BitBtnAceptar");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TComponent*) { ++clicks; };
  // Enter presses the default button, which both runs its OnClick and passes its modal result to
  // the form. Escape finds no button to press and reports false.
  EXPECT_TRUE(form->UserPressEnter());
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(form->UserPressEscape());  // no cancel button
}

TEST_F(ControlsTest, TreeNodesCarryIntegersAndDoubleClicksFocusFirst) {
  auto* tree = Add<TTreeView>("VirtualStringTree1");
  TTreeNode* root = tree->AddChild(nullptr, "Empresa", {1});
  TTreeNode* leaf = tree->AddChild(root, "Ventas", {17, 3});
  int dbl = 0;
  int64_t seen = 0;
  tree->OnDblClick = [&](TComponent*) {
    ++dbl;
    // There is no null check here: the handler relies on the double-click having focused the node
    // before the event. Data() gives the first of the node's integers, 17 of {17, 3}, and
    // FindByData() below finds the node by the same number.
    seen = tree->FocusedNode()->Data();
  };
  EXPECT_TRUE(tree->UserDblClickNode(leaf));
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(seen, 17);
  EXPECT_EQ(leaf->Level(), 1);
  EXPECT_EQ(tree->FindByData(17), leaf);
  tree->Clear();
  EXPECT_EQ(tree->FocusedNode(), nullptr);
  EXPECT_EQ(tree->NodeCount(), 0);
}

// Each answer is queued before the Execute() call that uses it. The picked name has no extension
// and gets the default one; a cancelled dialog returns false and keeps the file name of the
// earlier pick.
TEST_F(ControlsTest, SaveDialogAsksForAFileName) {
  auto* save = Create<TSaveDialog>(form, "Exportar");
  save->SetDefaultExt("txt");
  save->SetFilter("Texto (*.txt)|*.txt");
  dialogs_->QueuePick("/tmp/contratos");
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(save->FileName(), "/tmp/contratos.txt");
  dialogs_->QueueAnswer("Cancel");
  EXPECT_FALSE(save->Execute());
  EXPECT_EQ(save->FileName(), "/tmp/contratos.txt");
}

TEST_F(ControlsTest, PropertiesPrintAsTheHostShowsThem) {
  auto* label = Add<TLabel>("Label46");
  label->SetCaption("Tipo de Cotizante/Pensión");
  auto* edit = Add<TEdit>("DBEval_comp");
  edit->SetColor(clLockedGrey);
  edit->SetReadOnly(true);
  edit->SetText("12\"5");
  // Texts are printed in quotes with inner quotes escaped, so 12"5 shows as "12\"5"; numbers and
  // booleans are bare, and a color is written as hexadecimal text.
  EXPECT_EQ(
      DumpProperties(*edit, {"Color", "ReadOnly", "Text", "Left", "Hint"}),
      (std::vector<std::string>{"DBEval_comp.Color = \"$E9E9E9\"", "DBEval_comp.ReadOnly = true",
                                "DBEval_comp.Text = \"12\\\"5\"", "DBEval_comp.Left = 0",
                                "DBEval_comp.Hint = \"\""}));
  // The name is matched without regard to letter case, and a color can be given by the name of its
  // constant.
  edit->SetProperty("color", std::string("clWindow"));
  EXPECT_EQ(edit->Color(), clWindow);
  EXPECT_THROW(edit->GetProperty("NoSuchThing"), rtl::EInvalidOperation);
  // Once hidden, the edit must be missing from the dump below, which leaves the form and its
  // label.
  edit->Hide();
  EXPECT_EQ(DumpControls(*form, true),
            "FrmPrueba form\n  Label46 label \"Tipo de Cotizante/Pensión\"\n");
}

}  // namespace
}  // namespace ui
