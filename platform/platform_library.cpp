// The shared platform library is made of its layers' static libraries; this file only gives the
// library a translation unit of its own.
namespace lorvane_platform {
int LibraryVersion() { return 1; }
}  // namespace lorvane_platform
