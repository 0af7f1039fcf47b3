// Reads any bytes as the code information block of an element, the way the
// execution context reads it when an element's code is loaded. Properties:
// - the reader never reads outside the block (the sanitizers watch);
// - an accepted block gave the element a name whose standard form was set,
//   and each type it handed to the class manager had a description inside
//   the block;
// - reading again gives the same answer and the same element.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeEnumerations.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/InformationCode.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  test::CFakeGestPOO clGest;
  CVJBufferMark cl;
  if (nTaille != 0) cl.Set(pData, static_cast<unsigned long>(nTaille));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CElementExecution clElement;
  const bool bLu = informationcode::bLitInformationCode(cl, clElement, &clGest);
  Verifie(cl.dwGetOffset() <= cl.dwGetSize());
  if (bLu) {
    Verifie(clElement.m_clNomLogique.bEstVide() == clElement.m_clNomLogiqueStandard.bEstVide());
    Verifie(clGest.m_tabTypesDecrits.size() * informationcode::kTAILLE_TYPE_MIN <= nTaille);
  }
  const std::size_t nTypes = clGest.m_tabTypesDecrits.size();
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CElementExecution clAutre;
  Verifie(informationcode::bLitInformationCode(cl, clAutre, &clGest) == bLu);
  if (bLu) {
    Verifie(clAutre.m_clNomLogique == clElement.m_clNomLogique && clAutre.m_nNumero == clElement.m_nNumero &&
            clAutre.m_clCompat == clElement.m_clCompat);
    Verifie(clGest.m_tabTypesDecrits.size() == 2 * nTypes);
  }
  return 0;
}
