// Reads any bytes as the code information block of an element, the way the
// execution context reads it when an element's code is loaded, its types
// declared to the machine's class loader. Properties:
// - the reader never reads outside the block (the sanitizers watch);
// - an accepted block gave the element a name whose standard form was set,
//   and each type it declared had a description inside the block;
// - reading again gives the same answer and the same element; its
//   enumerations and combinations are declared again, its structures,
//   already declared by name, are kept.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzVerifie.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/InformationCode.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  CElementExecution clElement, clAutre;  // outlive the types made for them
  CGestPOOExec clGest(nullptr);
  CVJBufferMark cl;
  if (nTaille != 0) cl.Set(pData, static_cast<unsigned long>(nTaille));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const bool bLu = informationcode::bLitInformationCode(cl, clElement, &clGest);
  Verifie(cl.dwGetOffset() <= cl.dwGetSize());
  const std::size_t nTypes = static_cast<std::size_t>(clGest.nGetNbTypeUtilisateur());
  const std::size_t nStructures = static_cast<std::size_t>(clGest.nGetNbStructure());
  if (bLu) {
    Verifie(clElement.m_clNomLogique.bEstVide() == clElement.m_clNomLogiqueStandard.bEstVide());
    Verifie((nTypes + nStructures) * informationcode::kTAILLE_TYPE_MIN <= nTaille);
  }
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  Verifie(informationcode::bLitInformationCode(cl, clAutre, &clGest) == bLu);
  if (bLu) {
    Verifie(clAutre.m_clNomLogique == clElement.m_clNomLogique && clAutre.m_nNumero == clElement.m_nNumero &&
            clAutre.m_clCompat == clElement.m_clCompat);
    Verifie(static_cast<std::size_t>(clGest.nGetNbTypeUtilisateur()) == 2 * nTypes);
    Verifie(static_cast<std::size_t>(clGest.nGetNbStructure()) == nStructures);
  }
  clGest.Term();
  return 0;
}
