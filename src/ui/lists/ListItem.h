#pragma once
// One row of a list: a name and two short info texts (for a recording: its name, its date and its
// length). Rows subclass it to carry fields of their own.

#include <string>
#include <utility>

namespace fenz::ui {

class ListItem {
 public:
  ListItem(std::string name, std::string info1, std::string info2)
      : name_(std::move(name)), info1_(std::move(info1)), info2_(std::move(info2)) {}
  virtual ~ListItem() = default;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& info1() const { return info1_; }
  void setInfo1(std::string info1) { info1_ = std::move(info1); }
  const std::string& info2() const { return info2_; }
  void setInfo2(std::string info2) { info2_ = std::move(info2); }

 private:
  std::string name_;
  std::string info1_;
  std::string info2_;
};

}  // namespace fenz::ui

// The row model under its own name, for the lists of the screens (media, patch files, tracks).
using ListItem = fenz::ui::ListItem;
