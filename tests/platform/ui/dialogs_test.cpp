/*
 * Runs message boxes, pickers and modal forms without a user, by way of a dialog service that can
 * be swapped. The scripted tests queue replies before opening a dialog; a dialog that asks takes
 * its reply from the queue, returns the matching result and leaves a record, which Transcript
 * renders as a line of text. A missing or unfit reply throws EDialogScript rather than waiting,
 * and CheckAllUsed reports replies that were left over. The last test installs a console service
 * instead, which reads its replies from a stream.
 */
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fixture.h"
#include "rtl/datetime.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {
namespace {

using DialogsTest = testing::UiTest;

TEST_F(DialogsTest, ScriptedAnswersAreRecordedWithTheStandardCaptionsAndButtons) {
  // The untargeted replies are used in order: No goes to the first dialog and OK to the third,
  // while the second takes the one aimed at its text.
  dialogs_->QueueAnswer("No");
  // Case does not matter in a reply: "yes" presses Yes and is recorded in the button's own
  // spelling.
  dialogs_->QueueAnswer("yes", "Fecha Actual");  // aimed at the dialog that holds this text
  dialogs_->QueueAnswer("OK");

  // Buttons come in the platform's order whatever order the caller wrote.
  EXPECT_EQ(MessageDlg("¿Desea asignar la fecha?", TMsgDlgType::mtWarning, {mbNo, mbYes}), mrNo);
  EXPECT_EQ(MessageDlg("Desea Cambiar la Fecha Actual de Transacción?", TMsgDlgType::mtConfirmation,
                       {mbYes, mbNo}),
            mrYes);
  EXPECT_EQ(MessageDlg("Esta seguro?", TMsgDlgType::mtConfirmation, {mbOK, mbNo}), mrOk);
  dialogs_->QueueAnswer("No");
  // MessageBox draws on the same queue but returns kId codes, not the mr results of MessageDlg.
  EXPECT_EQ(Application()->MessageBox("Desea Actualizar Sueldos a Partir de Cargos ?",
                                      "Definición de Contratos", kMbYesNo | kMbIconQuestion),
            kIdNo);
  dialogs_->CheckAllUsed();
  std::vector<std::string> captions, buttons, answers;
  for (const DialogRecord& r : dialogs_->Records()) {
    captions.push_back(r.caption);
    std::string list;
    for (const std::string& b : r.buttons) list += (list.empty() ? "" : "|") + b;
    buttons.push_back(list);
    answers.push_back(r.answer);
  }
  // MessageDlg derives its caption from the dialog type, while MessageBox keeps the one the caller
  // passed.
  EXPECT_EQ(captions, (std::vector<std::string>{"Advertencia", "Confirmación", "Confirmación",
                                                "Definición de Contratos"}));
  // The third dialog was asked for with OK before No, yet is recorded as No|OK.
  EXPECT_EQ(buttons, (std::vector<std::string>{"Yes|No", "Yes|No", "No|OK", "Yes|No"}));
  EXPECT_EQ(answers, (std::vector<std::string>{"No", "Yes", "OK", "No"}));
}

TEST_F(DialogsTest, TranscriptLinesFollowTheHostFormat) {
  dialogs_->QueueAnswer("Yes");
  dialogs_->QueueAnswer("Cancelar");
  MessageDlg("El Jefe Inmediato es subalterno del Empleado\r\n¿Desea Continuar ?",
             TMsgDlgType::mtWarning, {mbYes, mbNo});
  // The result is the zero-based position of the pressed button, so Cancelar, second in the list,
  // gives 1.
  EXPECT_EQ(CustomMessageDlg("Grabar?", TMsgDlgType::mtConfirmation, {"Aceptar", "Cancelar"}), 1);
  ShowMessage("[Error en TITULOS][Falta definicion de titulos]");
  // Line breaks in a message are escaped, which keeps each record on one line. ShowMessage asks
  // nothing, so its line has no buttons and no reply.
  EXPECT_EQ(Transcript(),
            (std::vector<std::string>{
                "dialog warning \"Advertencia\" \"El Jefe Inmediato es subalterno del "
                "Empleado\\r\\n¿Desea Continuar ?\" [Yes|No] -> Yes",
                "dialog custom \"Confirmación\" \"Grabar?\" [Aceptar|Cancelar] -> Cancelar",
                "message \"[Error en TITULOS][Falta definicion de titulos]\""}));
  const DialogRecord& r = dialogs_->Records()[0];
  EXPECT_EQ(r.kind, DialogKind::Warning);
  EXPECT_EQ(r.buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(DialogsTest, MessageBoxLayoutsAndIcons) {
  struct Case {
    unsigned flags;
    const char* answer;
    int id;
    const char* buttons;
    const char* icon;
  };
  // Flags combine a button layout with an icon. The last row sets no icon bits and expects an
  // empty icon name.
  const Case cases[] = {
      {kMbOk | kMbIconError, "OK", kIdOk, "[OK]", "error"},
      {kMbYesNo | kMbIconQuestion, "Yes", kIdYes, "[Yes|No]", "question"},
      {kMbOkCancel | kMbIconInformation, "Cancel", kIdCancel, "[OK|Cancel]", "information"},
      {kMbYesNoCancel, "Cancel", kIdCancel, "[Yes|No|Cancel]", ""},
  };
  for (const Case& c : cases) {
    // Clearing first makes record 0 belong to the current case.
    dialogs_->ClearRecords();
    dialogs_->QueueAnswer(c.answer);
    EXPECT_EQ(MessageBoxDlg("texto", "Definición de Contratos", c.flags), c.id) << c.buttons;
    // ASSERT stops the test here, since the lines below index element 0 and must not run on an
    // empty list.
    ASSERT_EQ(dialogs_->Records().size(), 1u);
    // The icon is checked on the record because the transcript line does not show it.
    EXPECT_EQ(dialogs_->Records()[0].icon, c.icon);
    EXPECT_EQ(Transcript()[0],
              std::string("dialog messagebox \"Definición de Contratos\" \"texto\" ") + c.buttons +
                  " -> " + c.answer);
  }
}

TEST_F(DialogsTest, AnUnexpectedDialogAnUnfitAnswerAndAnUnusedAnswerAllFail) {
  EXPECT_THROW(MessageDlg("sin respuesta", TMsgDlgType::mtError, {mbOK}), EDialogScript);

  // The unfit reply is used up even though the dialog throws: "Ignore" is absent from the Unused
  // list below.
  dialogs_->QueueAnswer("Ignore");
  EXPECT_THROW(MessageDlg("?", TMsgDlgType::mtConfirmation, {mbYes, mbNo}), EDialogScript);

  dialogs_->QueueAnswer("Yes", "texto que nunca aparece");
  dialogs_->QueuePick("3");
  EXPECT_EQ(dialogs_->Unused(),
            (std::vector<std::string>{"answer Yes \"texto que nunca aparece\"", "pick 3"}));
  EXPECT_THROW(dialogs_->CheckAllUsed(), EDialogScript);
  EXPECT_NO_THROW(dialogs_->CheckAllUsed());  // reported once, then forgotten
}

TEST_F(DialogsTest, PickersTakeQueuedPicksAndCancel) {
  // Picks are text, with dates written day first. PickDate takes the first, PickRow the second,
  // and the Cancel answer makes PickItem return nullopt.
  dialogs_->QueuePick("15/03/2024");
  dialogs_->QueuePick("2");
  dialogs_->QueueAnswer("Cancel");
  std::optional<rtl::TDateTime> date = PickDate("Fecha de ingreso", rtl::kEmptyDate);
  // Must be an ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(date);
  EXPECT_EQ(*date, rtl::EncodeDate(2024, 3, 15));
  EXPECT_EQ(PickRow("Lista", 5, 1), std::optional<int>(2));
  EXPECT_EQ(PickItem("Nivel", {"Uno", "Dos"}, "Uno"), std::nullopt);
  EXPECT_EQ(Transcript()[0],
            "dialog pick date \"Fecha de ingreso\" \"\" [OK|Cancel] -> 15/03/2024");

  // There are five rows, so 9 is out of range and is refused rather than clamped.
  dialogs_->QueuePick("9");
  EXPECT_THROW(PickRow("Lista", 5, 1), EDialogScript);
}

// A small modal dialog of the kind the screen uses.
class TFrmEleccion : public TForm {
 public:
  TFrmEleccion() {
    SetCaption("Tipo Mano de Obra");
    Group = Create<TRadioGroup>(this, "RdGrpTipManoObr");
    // The first argument of Create makes the form the owner; SetParent is a separate step that
    // places the control on it.
    Group->SetParent(this);
    for (const char* item : {"Gastos Admon", "MO Directa", "MO Indirecta"})
      Group->Items().Add(item);
    auto* ok = Create<TButton>(this, "BtnAceptar");
    ok->SetParent(this);
    // The & marks the shortcut letter and is dropped in the transcript, which lists the button as
    // Aceptar.
    ok->SetCaption("&Aceptar");
    ok->SetModalResult(mrOk);
    auto* cancel = Create<TButton>(this, "BtnCancelar");
    cancel->SetParent(this);
    cancel->SetCaption("Cancelar");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
  }
  std::string ClassName() const override { return "TFrmEleccion"; }
  // Owned by the form, so it must not be deleted separately.
  TRadioGroup* Group;
};

TEST_F(DialogsTest, ModalFormsTakePicksAndButtonsFromTheScript) {
  auto* form = Create<TFrmEleccion>(Application(), "FrmEleccion");
  int shown = 0, closed = 0;
  form->OnShow = [&](TComponent*) { ++shown; };
  form->OnClose = [&](TComponent*, TCloseAction&) { ++closed; };

  // A pick alone is enough to accept the form: it selects the item, index 2 here, and ShowModal
  // returns mrOk with no button answer queued.
  dialogs_->QueuePick("MO Indirecta");
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(form->Group->ItemIndex(), 2);
  // Closing hides the form without destroying it, which lets the same object be shown again below.
  EXPECT_FALSE(form->Visible());

  dialogs_->QueueAnswer("Cancelar");
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(
      Transcript()[0],
      "dialog modal TFrmEleccion \"Tipo Mano de Obra\" \"\" [Aceptar|Cancelar] -> MO Indirecta");

  // OnShow may close the form itself: nothing is asked.
  form->OnShow = [&](TComponent*) { form->SetModalResult(mrOk); };
  EXPECT_EQ(form->ShowModal(), mrOk);
  // Still 2, as a form that closes itself in OnShow leaves no record.
  EXPECT_EQ(dialogs_->Records().size(), 2u);

  // Without this reset the form would close itself again and never consult the empty script.
  form->OnShow = nullptr;
  EXPECT_THROW(form->ShowModal(), EDialogScript);
  dialogs_->QueuePick("Ventas");
  EXPECT_THROW(form->ShowModal(), EDialogScript);
}

TEST_F(DialogsTest, ConsoleAsksOnTheTerminal) {
  // "maybe" fits no button, so the question is repeated and 2 picks the second one, No. The empty
  // line and the date serve the next two dialogs, and the fourth finds the stream at its end.
  std::istringstream in("maybe\n2\n\n31/12/2023\n");
  std::ostringstream out;
  SetDialogService(std::make_unique<ConsoleDialogs>(in, out));
  EXPECT_EQ(MessageDlg("¿Continuar?", TMsgDlgType::mtConfirmation, {mbYes, mbNo}), mrNo);
  EXPECT_NE(out.str().find("[Confirmación] ¿Continuar?"), std::string::npos);
  EXPECT_NE(out.str().find("Choose one of [Yes|No]"), std::string::npos);
  // An empty line takes the default button (Yes).
  EXPECT_EQ(MessageDlg("¿Seguro?", TMsgDlgType::mtWarning, {mbYes, mbNo}), mrYes);
  EXPECT_EQ(PickDate("Fecha", rtl::kEmptyDate),
            std::optional<rtl::TDateTime>(rtl::EncodeDate(2023, 12, 31)));
  // End of input: the answer that changes least.
  EXPECT_EQ(MessageDlg("¿Borrar?", TMsgDlgType::mtConfirmation, {mbOK, mbCancel}), mrCancel);
  // Asks the installed service, since dialogs_ belongs to the scripted one. The rejected "maybe"
  // adds no record: four dialogs, four records.
  EXPECT_EQ(GetDialogService().Records().size(), 4u);
}

}  // namespace
}  // namespace ui
