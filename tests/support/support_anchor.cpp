// Keeps the test support library non-empty while no fake is needed.
namespace vj::test { void SupportAnchor() {} }
