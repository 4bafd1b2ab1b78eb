// Page controls and their tab sheets. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TPageControl and TTabSheet

TTabSheet* TPageControl::Pages(int index) const {
  // PageCount() is the exclusive bound: with three pages, 0 to 2 pass and 3 raises. An empty
  // control refuses any index.
  if (index < 0 || index >= PageCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return pages_[index];
}

// Searches by pointer, not by name. The -1 for null or for a page of another control is what
// SetActivePage, ChildRemoved and UserChoosePage use as their membership test.
int TPageControl::IndexOfPage(const TTabSheet* page) const {
  for (int i = 0; i < PageCount(); ++i) {
    if (pages_[i] == page) return i;
  }
  return -1;
}

// The path for code: it moves activePage_ without OnChanging or OnChange, which SelectByUser
// fires. Null is accepted and leaves no page active; a page of another control raises, so
// activePage_ stays null or a member of pages_.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && IndexOfPage(page) < 0)
    throw rtl::EInvalidOperation("Tab sheet " + page->Name() + " is not a page of " + Name());
  activePage_ = page;
}

int TPageControl::ActivePageIndex() const { return activePage_ ? IndexOfPage(activePage_) : -1; }

// An index out of range clears the active page instead of raising as Pages() does, so -1 from
// ActivePageIndex can be written back.
void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

// The path for user actions. OnChanging runs while the old page is still active and can refuse by
// clearing allow; OnChange runs once the new page is in place. Choosing the page that is already
// active fires neither.
void TPageControl::SelectByUser(TTabSheet* page) {
  if (page == activePage_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  activePage_ = page;
  if (OnChange) OnChange(this);
}

bool TPageControl::UserChoose(const std::string& caption) {
  return RunUserAction([&] {
    for (TTabSheet* page : pages_) {
      // Hidden tabs are passed over, and when two visible tabs share a caption the first in pages_
      // wins. The return leaves the lambda before the throw below.
      if (page->TabVisible() && SameCaption(page->Caption(), caption)) {
        SelectByUser(page);
        return;
      }
    }
    throw rtl::EInvalidOperation("Control " + Name() + " has no tab \"" + caption + "\"");
  });
}

bool TPageControl::UserChoosePage(TTabSheet* page) {
  return RunUserAction([&] {
    // The order matters: null is ruled out before the page is used, and TabVisible() is asked just
    // of a page found in pages_.
    if (!page || IndexOfPage(page) < 0 || !page->TabVisible())
      throw rtl::EInvalidOperation("Control " + Name() + " shows no such tab");
    SelectByUser(page);
  });
}

std::string TPageControl::DumpValue() const {
  StringVector tabs;
  for (TTabSheet* page : pages_) {
    if (page->TabVisible()) tabs.push_back(StripAccelerator(page->Caption()));
  }
  std::string out = FormatPropertyValue(tabs);
  // The active page is named even when its own tab is hidden and so missing from the list before
  // it.
  if (activePage_) out += " active " + QuoteText(StripAccelerator(activePage_->Caption()));
  return out;
}

// Children that are not tab sheets are ignored. The first sheet to arrive becomes active without
// any event, so a control that gains pages does not start with none selected.
void TPageControl::ChildAdded(TControl* child) {
  if (auto* page = dynamic_cast<TTabSheet*>(child)) {
    pages_.push_back(page);
    if (!activePage_) activePage_ = page;
  }
}

// Needs the child to be still a complete TTabSheet, because the cast finds nothing once that part
// of the object is destroyed.
void TPageControl::ChildRemoved(TControl* child) {
  auto* page = dynamic_cast<TTabSheet*>(child);
  if (!page) return;
  int index = IndexOfPage(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  // The page that slid into the gap takes over, or the new last one. With A, B, C and B active,
  // index 1 stays 1 and C becomes active; with C active, index 2 is cut to 1 and B does. No event
  // fires.
  if (activePage_ == page)
    activePage_ = pages_.empty() ? nullptr : pages_[std::min<int>(index, PageCount() - 1)];
}

int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  return pc ? pc->IndexOfPage(this) : -1;
}

bool TTabSheet::Showing() const {
  TPageControl* pc = PageControl();
  // A sheet behind another page is not showing, whatever its own state. A sheet without a page
  // control goes straight to the inherited test.
  if (pc && pc->ActivePage() != this) return false;
  return TControl::Showing();
}

// Collects the sheets from the control upwards, the control itself included, then opens them in
// reverse through UserChoosePage, so the handlers run as for a user. On false, outer pages already
// opened stay open.
bool RevealControl(TControl& control) {
  // Outermost page first, as a person clicks down to the control.
  std::vector<TTabSheet*> sheets;
  for (TControl* c = &control; c; c = c->Parent()) {
    if (auto* sheet = dynamic_cast<TTabSheet*>(c)) sheets.push_back(sheet);
  }
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
    TPageControl* pc = (*it)->PageControl();
    if (!pc || pc->ActivePage() == *it) continue;
    // SelectByUser just returns when OnChanging refuses, without raising, so the active page is
    // compared again to notice a refusal.
    if (!pc->UserChoosePage(*it) || pc->ActivePage() != *it) return false;
  }
  return true;
}

const PropertyTable& TPageControl::Properties() const {
  using P = PropertyRows<TPageControl>;
  // Built on the first call and shared by all page controls; the rows extend those of TControl.
  static const PropertyTable table(TControl::Properties(), {
      P::Int("PageCount", &TPageControl::PageCount),
      P::Value(
          "ActivePage", PropertyType::Reference,
          [](const TPageControl& c) {
            return c.activePage_ ? PropertyValue(c.activePage_->Name()) : PropertyValue();
          },
          [](TPageControl& c, const PropertyValue& v) {
            std::string pageName = PropertyAsString(v, "ActivePage");
            TTabSheet* found = nullptr;
            for (TTabSheet* p : c.pages_) {
              // The search goes on after a hit, so the last of several matching names would win.
              if (rtl::SameText(p->Name(), pageName)) found = p;
            }
            // An empty name is no error: found stays null and SetActivePage clears the active
            // page.
            if (!found && !pageName.empty())
              throw rtl::EInvalidOperation("Tab sheet " + pageName + " is not a page of " +
                                           c.Name());
            c.SetActivePage(found);
          }),
      P::Int("ActivePageIndex", &TPageControl::ActivePageIndex,
             &TPageControl::SetActivePageIndex),
      P::Texts("Pages",
               [](const TPageControl& c) {
                 StringVector names;
                 for (TTabSheet* p : c.pages_) names.push_back(p->Name());
                 return names;
               }),
      P::Texts("Tabs",
               [](const TPageControl& c) {
                 StringVector captions;
                 for (TTabSheet* p : c.pages_) {
                   // The caption goes out as stored, while DumpValue strips the accelerator mark.
                   if (p->TabVisible()) captions.push_back(p->Caption());
                 }
                 return captions;
               }),
  });
  return table;
}

const PropertyTable& TTabSheet::Properties() const {
  using P = PropertyRows<TTabSheet>;
  static const PropertyTable table(TControl::Properties(), {
      P::Bool("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible),
      P::Int("PageIndex", &TTabSheet::PageIndex),
      P::Value("PageControl", PropertyType::Reference,
               [](const TTabSheet& c) {
                 return c.PageControl() ? PropertyValue(c.PageControl()->Name())
                                        : PropertyValue();
               }),
  });
  return table;
}

}  // namespace ui
