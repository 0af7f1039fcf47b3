// CQBUtil: the engine's utility object, the interface through which the SQL
// library and the other engine parts reach the engine's helpers. Created by
// bInitLibrary, deleted by TermLibrary; it holds no state. Its operations
// come with the engine's utility interface.
#pragma once

namespace vj {

class CQBUtil {};

}  // namespace vj
