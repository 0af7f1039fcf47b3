// The compatibility check of a library the engine binds: its exported
// "bDLLCompatible" is asked, with the engine's component number 7 and the
// engine's version, for the version the library states.
#pragma once

namespace vj {

struct HINSTANCE__;

// Throws the engine's error 72337 when the entry is missing (with message
// 2086 and the lookup's system error), when the library refuses, or when it
// states a version below nVersionRequise. The component number is not used.
void xCheckDLL(HINSTANCE__* hLibrairie, const wchar_t* pszLibrairie, unsigned int nComposante,
               unsigned int nNotreVersion, unsigned int nVersionRequise);

}  // namespace vj
