// What the bridge declares to the language as component 11
// (InfoComposante): three functions, twelve integer constants (the result
// kinds of the call of a static Java method) and the block of their names.
#pragma once

namespace vj {

inline constexpr int kNB_FONCTIONS_JAVA = 3;
inline constexpr int kNB_CONSTANTES_JAVA = 12;

// The answer to InfoComposante(nCode, nIndice): numbers as pointer-sized
// values, tables by address; 0 for a code not declared.
void* pInfoComposante11(unsigned int nCode, int nIndice);

}  // namespace vj
