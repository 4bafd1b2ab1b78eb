/*
 * Exercises component ownership, naming, notifications and property tables, then the application
 * object itself: its form handles, exception handling and message queue. Components made with
 * CreateUnowned are held by the test's own smart pointer, while Create gives them to an owner and
 * returns a plain pointer that is good until the component is destroyed. Probe reports destruction
 * through a counter that belongs to the test, which lets a test tell what was freed and when.
 * Gauge extends the inherited property table so that overriding, read-only and unlisted rows can
 * be checked.
 */
#include "ui/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "fixture.h"
#include "rtl/exceptions.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {
namespace {

using testing::UiTest;

// Counts its own destruction and forgets a partner that goes first.
class Probe : public TComponent {
 public:
  // The counter is borrowed: it must outlive the probe, since the destructor writes through it.
  explicit Probe(int* freed) : freed_(freed) {}
  ~Probe() override { ++*freed_; }
  TComponent* partner = nullptr;

 protected:
  // Both tests are needed: the call may be about another operation or another component, and the
  // partner pointer must be dropped only when that very component goes.
  void Notification(TComponent* c, TOperation op) override {
    if (op == TOperation::Remove && c == partner) partner = nullptr;
  }

 private:
  int* freed_;
};

using ComponentTest = UiTest;

// A class with a table of its own: one row each, one of them taking over the base's Tag.
class Gauge : public TComponent {
 public:
  int level = 0;
  std::string unit = "mm";

 protected:
  const PropertyTable& Properties() const override {
    using P = PropertyRows<Gauge>;
    // Built once, on the first call, on top of the base's table. A row whose name the base already
    // has replaces the base's row and keeps its place in the listing, so "Tag" still comes before
    // "Level". An unlisted row can be read by name but is left out of PropertyNames().
    static const PropertyTable table(
        TComponent::Properties(),
        {
            P::Int("Level", &Gauge::level),
            P::Text("Unit", [](const Gauge& g) { return g.unit; }),
            P::Text("Tag", [](const Gauge& g) { return "tag of " + g.Name(); }),
            P::Bool("Calibrated", [](const Gauge& g) { return g.level > 0; }).Unlisted(),
        });
    return table;
  }
};

TEST_F(ComponentTest, PropertyTableRowsReadWriteAndListOnce) {
  auto gauge = CreateUnowned<Gauge>("Gauge1");
  EXPECT_EQ(gauge->PropertyNames(),
            (std::vector<std::string>{"Name", "ClassName", "Owner", "Tag", "Level", "Unit"}));
  gauge->SetProperty("level", std::string("7"));  // letter case ignored, text converted
  EXPECT_EQ(gauge->level, 7);
  EXPECT_EQ(gauge->GetProperty("Level"), PropertyValue(int64_t{7}));
  EXPECT_EQ(gauge->GetProperty("Tag"), PropertyValue(std::string("tag of Gauge1")));
  EXPECT_EQ(gauge->GetProperty("Calibrated"), PropertyValue(true));
  // The conversion fails before anything is stored, so the level stays at 7.
  EXPECT_THROW(gauge->SetProperty("Level", std::string("seven")), rtl::EConvertError);
  EXPECT_EQ(gauge->level, 7);
  // A getter without a setter is read-only, including where it took over a writable base row.
  EXPECT_THROW(gauge->SetProperty("Unit", std::string("cm")), rtl::EInvalidOperation);
  EXPECT_THROW(gauge->SetProperty("Tag", int64_t{3}), rtl::EInvalidOperation);
  EXPECT_THROW(gauge->GetProperty("Pressure"), rtl::EInvalidOperation);
  EXPECT_FALSE(gauge->HasProperty("Pressure"));
  gauge->SetProperty("Name", std::string("Gauge2"));
  EXPECT_EQ(gauge->Name(), "Gauge2");
}

TEST_F(ComponentTest, FreeingTheOwnerFreesWhatItOwnsAndPartnersForgetIt) {
  int freed = 0;
  auto owner = CreateUnowned<TComponent>("Owner");
  Probe* a = Create<Probe>(owner.get(), "ProbeA", &freed);
  // Inner belongs to ProbeA, not to the outer owner. Resetting the owner must therefore free two
  // levels, which gives freed == 2, while Watcher lives on under the application.
  Create<Probe>(a, "Inner", &freed);
  Probe* watcher = Create<Probe>(Application(), "Watcher", &freed);
  watcher->partner = a;
  // Watcher is neither owner nor owned by ProbeA, so it has to register to hear of its removal.
  a->FreeNotification(watcher);

  EXPECT_EQ(owner->FindComponent("probea"), a);       // letter case ignored
  EXPECT_EQ(owner->FindComponent("Inner"), nullptr);  // only what it owns directly
  owner.reset();
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(watcher->partner, nullptr);
}

TEST_F(ComponentTest, NamesAreUniquePerOwnerAndFreeingOneRemovesIt) {
  int freed = 0;
  Probe* a = Create<Probe>(Application(), "Same", &freed);
  // Names that differ only in letter case clash. The probe already exists when its name is
  // refused, so its destructor raises freed to 1.
  EXPECT_THROW(Create<Probe>(Application(), "SAME", &freed), rtl::EInvalidOperation);
  EXPECT_EQ(freed, 1);  // the refused one is gone
  // Found by its name as it is now.
  EXPECT_EQ(Application()->FindComponent("same"), a);
  a->SetName("Otro");
  EXPECT_EQ(Application()->FindComponent("Same"), nullptr);
  EXPECT_EQ(Application()->FindComponent("OTRO"), a);
  a->SetName("Same");
  int count = Application()->ComponentCount();
  TComponent::Free(a);
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(Application()->ComponentCount(), count - 1);
  EXPECT_EQ(Application()->FindComponent("Same"), nullptr);
}

// What an owner holds is told apart by a version that moves with every component that comes,
// goes or is renamed, and never comes back: not in the owner, not in another one.
TEST_F(ComponentTest, ComponentsVersionMovesWithWhatTheOwnerHolds) {
  int freed = 0;
  auto owner = CreateUnowned<TComponent>("Owner");
  std::vector<uint64_t> seen = {owner->ComponentsVersion()};
  // Tells whether the current version is one not seen before, and records it either way, so each
  // later call compares with the whole history and not just with the last value.
  auto moved = [&] {
    const uint64_t now = owner->ComponentsVersion();
    const bool fresh = std::find(seen.begin(), seen.end(), now) == seen.end();
    seen.push_back(now);
    return fresh;
  };
  Probe* a = Create<Probe>(owner.get(), "Uno", &freed);
  EXPECT_TRUE(moved());
  a->SetTag(4);
  // A tag is not part of what the version tracks, so the number must equal the last one recorded.
  EXPECT_EQ(owner->ComponentsVersion(), seen.back());
  a->SetName("Dos");
  EXPECT_TRUE(moved());
  auto other = CreateUnowned<TComponent>("Other");
  EXPECT_EQ(std::find(seen.begin(), seen.end(), other->ComponentsVersion()), seen.end());
  // RemoveComponent gives the ownership to the caller: the probe lives on in "out" and goes back
  // through InsertComponent. It is destroyed once, by DestroyComponents, so freed ends at 1.
  std::unique_ptr<TComponent> out = owner->RemoveComponent(a);
  EXPECT_TRUE(moved());
  owner->InsertComponent(std::move(out));
  EXPECT_TRUE(moved());
  owner->DestroyComponents();
  EXPECT_TRUE(moved());
  EXPECT_EQ(freed, 1);
}

TEST_F(ComponentTest, ApplicationTagHoldsTheCompanyAndHandlesAreStable) {
  Application()->SetTag(332);
  EXPECT_EQ(Application()->Tag(), 332);
  TForm* form = Create<TForm>(Application(), "FrmUno");
  THandle h = form->Handle();
  EXPECT_NE(h, 0u);
  EXPECT_EQ(form->Handle(), h);
  EXPECT_EQ(FindFormByHandle(h), form);
  EXPECT_EQ(Application()->FindComponent("FrmUno"), form);
  TComponent::Free(form);
  EXPECT_EQ(FindFormByHandle(h), nullptr);
}

TEST_F(ComponentTest, ExceptionHandlerShowsAllButTheSilentStop) {
  std::vector<std::string> seen;
  // HandleException() takes no argument and works on the exception being handled, so it has to be
  // called inside the catch block. An exception it lets through leaves this lambda.
  auto raise = [](auto error) {
    try {
      throw error;
    } catch (...) {
      Application()->HandleException();
    }
  };
  raise(rtl::EAbort());
  raise(rtl::EDatabaseError("No se puede grabar"));
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"error \"No se puede grabar\""}));

  Application()->OnException = [&](TComponent*, const std::exception& e) {
    seen.push_back(e.what());
  };
  raise(rtl::EConvertError("'x' is not a valid integer value"));
  raise(rtl::EAbort());
  EXPECT_EQ(seen, (std::vector<std::string>{"'x' is not a valid integer value"}));
  // A fault of the dialog script is not the program's: it goes on.
  EXPECT_THROW(raise(EDialogScript("no answer")), EDialogScript);
}

TEST_F(ComponentTest, ProcessMessagesRunsWhatIsPendingOnly) {
  std::vector<int> order;
  // The message posted while the queue is being run waits for the next ProcessMessages() call. The
  // first call gives 1, 2 and the second adds 3, so a message that posts itself again cannot keep
  // one call running forever.
  Application()->PostMessage([&] {
    order.push_back(1);
    Application()->PostMessage([&] { order.push_back(3); });
  });
  Application()->PostMessage([&] { order.push_back(2); });
  Application()->ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  Application()->ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ComponentTest, ErrorInOnCreateIsReportedAndTheFormStillExists) {
  struct TFrmBroken : TForm {
    // OnCreate is set in the constructor because Create runs the event before it returns the form;
    // a handler set afterwards would come too late.
    TFrmBroken() {
      OnCreate = [](TComponent*) { throw rtl::Exception("Falla en la creación"); };
    }
    std::string ClassName() const override { return "TFrmBroken"; }
  };
  TFrmBroken* form = Create<TFrmBroken>(Application(), "FrmBroken");
  EXPECT_NE(form, nullptr);
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"error \"Falla en la creación\""}));
}

}  // namespace
}  // namespace ui
