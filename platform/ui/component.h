#pragma once
// Components: named objects with an owner. The owner holds what it owns and frees it when it is
// freed itself (last created first). Components that refer to another one ask it for a free
// notification, so they can forget it when it goes away before them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rtl/text_index.h"
#include "ui/property.h"

namespace ui {

enum class TOperation { Insert, Remove };

class TComponent {
 public:
  TComponent();
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  virtual std::string ClassName() const { return "TComponent"; }

  const std::string& Name() const { return name_; }
  // Names are unique among the components of one owner (letter case ignored); raises
  // rtl::EInvalidOperation on a duplicate or a name that is not an identifier.
  void SetName(const std::string& name);
  TComponent* Owner() const { return owner_; }
  int64_t Tag() const { return tag_; }
  void SetTag(int64_t tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Raises rtl::EListError outside 0..ComponentCount()-1.
  TComponent* Components(int index) const;
  int ComponentIndex() const;  // this component's position in its owner's list, -1 without owner
  // A component owned directly by this one, by name (letter case ignored); nullptr when absent.
  TComponent* FindComponent(std::string_view name) const;
  // Changes whenever a component comes into this one, leaves it or is renamed; never takes the
  // same value twice in the process, so that what was found here can be kept while it stands.
  uint64_t ComponentsVersion() const { return componentsVersion_; }
  template <class T>
  T* FindComponentAs(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // Takes ownership. The component's name must be free among this owner's components.
  TComponent* InsertComponent(std::unique_ptr<TComponent> component);
  // Gives up ownership (nullptr when the component is not owned here).
  std::unique_ptr<TComponent> RemoveComponent(TComponent* component);
  // Frees every owned component, last created first.
  void DestroyComponents();
  // Frees a component through its owner. Components without an owner belong to whoever holds
  // their unique_ptr and cannot be freed this way (rtl::EInvalidOperation).
  static void Free(TComponent* component);

  // `other` is told (Notification with Remove) when this component is freed.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);
  bool Destroying() const { return destroying_; }

  // Called by Create() once the component is built and owned: forms run OnCreate here.
  virtual void AfterConstruction() {}

  // Generic property access by name (letter case ignored), for form descriptions and the host.
  // GetProperty raises rtl::EInvalidOperation for an unknown property.
  PropertyValue GetProperty(const std::string& name) const;
  void SetProperty(const std::string& name, const PropertyValue& value);
  bool HasProperty(const std::string& name) const;
  // The names GetProperty knows, base class first.
  std::vector<std::string> PropertyNames() const;

 protected:
  // Tells that `component` is inserted into or removed from this one, or that a component this
  // one asked a free notification of is being freed.
  virtual void Notification(TComponent* component, TOperation operation);
  // The class's property table: a class with properties of its own returns a table of its own,
  // built on its base class's (see PropertyRows).
  virtual const PropertyTable& Properties() const;
  // Names with a shape of their own that no table row can hold ("Columns[2].Width"): false when
  // the name is not one of them. Asked before the table.
  virtual bool ReadCompoundProperty(const std::string& name, PropertyValue& out) const;
  virtual bool WriteCompoundProperty(const std::string& name, const PropertyValue& value);

 private:
  std::string name_;
  TComponent* owner_ = nullptr;
  int64_t tag_ = 0;
  bool destroying_ = false;
  std::vector<std::unique_ptr<TComponent>> components_;
  std::vector<TComponent*> freeNotifies_;
  // The owned components by name (ASCII letter case ignored; the first of a name), built at the
  // first search and dropped whenever one comes, goes or is renamed.
  mutable rtl::TextIndex<TComponent, &TComponent::Name> nameIndex_;
  mutable bool nameIndexLive_ = false;
  void IndexName(TComponent* component) const;
  uint64_t componentsVersion_;
  void DropNameIndex() const;
  void ComponentsChanged();
};

[[noreturn]] void ThrowNoOwner(const std::string& name);

// Builds a component owned by `owner` (required; CreateUnowned otherwise), gives it its name and
// runs its AfterConstruction.
template <class T, class... Args>
T* Create(TComponent* owner, const std::string& name, Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  if (!name.empty()) raw->SetName(name);
  if (!owner) ThrowNoOwner(name);
  owner->InsertComponent(std::move(component));
  raw->AfterConstruction();
  return raw;
}

template <class T, class... Args>
std::unique_ptr<T> CreateUnowned(const std::string& name, Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  if (!name.empty()) component->SetName(name);
  component->AfterConstruction();
  return component;
}

}  // namespace ui
