// Every layer library links this, so a layer whose sources are all headers still builds.
namespace kep::detail {
void LayerStub() {}
}  // namespace kep::detail
