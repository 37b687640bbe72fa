// Keeps the library non-empty until the engine's first sources land.
namespace rir_internal {
int library_marker() { return 1; }
} // namespace rir_internal
