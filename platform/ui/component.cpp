/*
 * Builds a tree of named components whose owners hold them, look them up by name and free them. A
 * component that arrives, leaves or is renamed under an owner gives that owner a new version
 * number, and its name index is extended or dropped to match. Apart from ownership, components tie
 * themselves in pairs through free notifications, which the destructor settles before it frees
 * what it owns. Property access by name asks the virtual compound hooks first, then the class's
 * table.
 */
#include "ui/component.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace ui {

namespace {

// Accepts a letter or underscore followed by letters, digits or underscores: "Edit1" passes,
// "1Edit", "Edit 1" and an empty text do not. The characters go through unsigned char because
// isalpha and isdigit are undefined for most negative values.
bool IsIdentifier(const std::string& s) {
  if (s.empty()) return false;
  auto letter = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
  if (!letter(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(),
                     [&](unsigned char c) { return letter(c) || std::isdigit(c); });
}

std::atomic<uint64_t> gComponentsVersions{0};

// fetch_add returns the value before the addition, so the first caller gets 1. Relaxed order is
// enough: the number only has to be unique and publishes no other data.
uint64_t NextComponentsVersion() {
  return gComponentsVersions.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

void ThrowNoOwner(const std::string& name) {
  throw rtl::EInvalidOperation("Component " + name + " needs an owner");
}

TComponent::TComponent() : componentsVersion_(NextComponentsVersion()) {}

TComponent::~TComponent() {
  destroying_ = true;
  // Those who asked are told first, while this object can still be compared by address.
  auto notifies = std::move(freeNotifies_);
  for (TComponent* other : notifies) {
    // The pair is undone on the other side before its handler runs, so that its own destructor
    // will not call back into this freed object.
    other->RemoveFreeNotification(this);
    other->Notification(this, TOperation::Remove);
  }
  DestroyComponents();
}

void TComponent::SetName(const std::string& name) {
  // A change of letter case alone, such as edit1 to Edit1, would meet this very component as its
  // own duplicate below. The index and version stay as they are, since lookups ignore case.
  if (rtl::SameText(name, name_)) {
    name_ = name;
    return;
  }
  if (!name.empty() && !IsIdentifier(name))
    throw rtl::EInvalidOperation("\"" + name + "\" is not a valid component name");
  if (owner_ && !name.empty() && owner_->FindComponent(name))
    throw rtl::EInvalidOperation("A component named " + name + " already exists");
  name_ = name;
  if (owner_) {
    owner_->DropNameIndex();
    owner_->ComponentsChanged();
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[index].get();
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  for (int i = 0; i < owner_->ComponentCount(); ++i) {
    if (owner_->components_[i].get() == this) return i;
  }
  return -1;
}

void TComponent::IndexName(TComponent* component) const {
  if (!component->Name().empty()) nameIndex_.Add(component);
}

void TComponent::DropNameIndex() const {
  nameIndex_.Clear();
  nameIndexLive_ = false;
}

void TComponent::ComponentsChanged() { componentsVersion_ = NextComponentsVersion(); }

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  // The index is built here on demand; InsertComponent extends a live one, while removals and
  // renames drop it whole.
  if (!nameIndexLive_) {
    for (const auto& c : components_) IndexName(c.get());
    nameIndexLive_ = true;
  }
  return nameIndex_.Find(name);
}

TComponent* TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  if (!component) return nullptr;
  if (component->owner_) throw rtl::EInvalidOperation("Component already has an owner");
  if (!component->Name().empty() && FindComponent(component->Name()))
    throw rtl::EInvalidOperation("A component named " + component->Name() + " already exists");
  TComponent* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  ComponentsChanged();
  // If the index is not live, the next search enters the whole list, this component included, so
  // adding it here would enter it twice.
  if (nameIndexLive_) IndexName(raw);
  Notification(raw, TOperation::Insert);
  return raw;
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& c) { return c.get() == component; });
  if (it == components_.end()) return nullptr;
  // Moved out before the erase, which would otherwise delete the component along with its slot.
  std::unique_ptr<TComponent> owned = std::move(*it);
  components_.erase(it);
  DropNameIndex();
  ComponentsChanged();
  owned->owner_ = nullptr;
  Notification(component, TOperation::Remove);
  return owned;
}

// Takes the last component out of the list before freeing it and reads the list afresh at each
// turn, so handlers and destructors that run meanwhile see a list without it. Its owner is still
// set during the Notification and is cleared before its destructor runs.
void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    std::unique_ptr<TComponent> last = std::move(components_.back());
    components_.pop_back();
    DropNameIndex();
    ComponentsChanged();
    last->destroying_ = true;
    Notification(last.get(), TOperation::Remove);
    last->owner_ = nullptr;
    last.reset();
  }
}

void TComponent::Free(TComponent* component) {
  if (!component) return;
  if (!component->owner_)
    throw rtl::EInvalidOperation("Component " + component->Name() + " has no owner to free it");
  auto owned = component->owner_->RemoveComponent(component);
  owned.reset();
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
    freeNotifies_.push_back(other);
    // The mutual call ends by itself: for A and B, A stores B, B stores A, and the third call
    // finds B already stored in A.
    other->FreeNotification(this);  // both sides forget each other, whoever goes first
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other),
                      freeNotifies_.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

PropertyValue TComponent::GetProperty(const std::string& name) const {
  PropertyValue out;
  if (ReadCompoundProperty(name, out)) return out;
  if (const PropertyRow* row = Properties().Find(name)) return row->get(*this);
  throw rtl::EInvalidOperation(ClassName() + " " + Name() + " has no property " + name);
}

void TComponent::SetProperty(const std::string& name, const PropertyValue& value) {
  if (WriteCompoundProperty(name, value)) return;
  const PropertyRow* row = Properties().Find(name);
  // A row without a setter raises the same error as an unknown name.
  if (!row || !row->set)
    throw rtl::EInvalidOperation(ClassName() + " " + Name() + " has no writable property " + name);
  row->set(*this, value);
}

bool TComponent::HasProperty(const std::string& name) const {
  PropertyValue out;
  return Properties().Find(name) || ReadCompoundProperty(name, out);
}

std::vector<std::string> TComponent::PropertyNames() const {
  std::vector<std::string> names;
  Properties().AppendNames(names);
  return names;
}

bool TComponent::ReadCompoundProperty(const std::string&, PropertyValue&) const { return false; }

bool TComponent::WriteCompoundProperty(const std::string&, const PropertyValue&) { return false; }

// The table is built at the first call and shared by the later ones, so its rows hold accessors
// and not the values of one object.
const PropertyTable& TComponent::Properties() const {
  using P = PropertyRows<TComponent>;
  static const PropertyTable table({
      P::Text("Name", &TComponent::Name, &TComponent::SetName),
      P::Text("ClassName", &TComponent::ClassName),
      P::Value("Owner", PropertyType::Reference,
               [](const TComponent& c) {
                 return c.owner_ ? PropertyValue(c.owner_->Name()) : PropertyValue();
               }),
      P::Int("Tag", &TComponent::tag_),
  });
  return table;
}

}  // namespace ui
