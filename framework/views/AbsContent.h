#pragma once

#include <memory>

/// Base of the records a view is shown with. Every view type has its own content class; the
/// view casts what it is given back to that class.
class AbsContent {
 public:
  virtual ~AbsContent() = default;

 protected:
  AbsContent() = default;
  AbsContent(const AbsContent&) = default;
  AbsContent& operator=(const AbsContent&) = default;
};

/// Contents travel shared: a view may keep the one it was shown with.
using ContentPtr = std::shared_ptr<AbsContent>;
