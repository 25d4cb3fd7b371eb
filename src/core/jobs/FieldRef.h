// The field of a job's values that a refused check names, so that a front end can put the focus
// on its own control for it. The engine knows fields, never controls.
#pragma once

#include <optional>
#include <type_traits>
#include <typeinfo>

namespace vorlanta::jobs {

class FieldRef {
 public:
  FieldRef() = default;  // no field: the focus stays where it is
  // A value of a values struct's Field enum (PercentValues::Field::Width, ...).
  template <typename Field, typename = std::enable_if_t<std::is_enum_v<Field>>>
  FieldRef(Field field) : type_(&typeid(Field)), value_(static_cast<int>(field)) {}

  // The field when it is one of Field's, else nothing.
  template <typename Field>
  std::optional<Field> As() const {
    if (type_ == nullptr || *type_ != typeid(Field)) return std::nullopt;
    return static_cast<Field>(value_);
  }
  bool IsNone() const { return type_ == nullptr; }

  bool operator==(const FieldRef& other) const {
    if (type_ == nullptr || other.type_ == nullptr) return type_ == other.type_;
    return *type_ == *other.type_ && value_ == other.value_;
  }
  bool operator!=(const FieldRef& other) const { return !(*this == other); }

 private:
  const std::type_info* type_ = nullptr;
  int value_ = 0;
};

}  // namespace vorlanta::jobs
