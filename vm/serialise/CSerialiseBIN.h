// CSerialiseBIN: the binary serialiser of the language's values, as the
// serialised value of a variable uses it: serialise a variable's value and
// hand over the finished bytes (beginning with the serialiser's own 24-byte
// header), or check such bytes (user error 2605 when they are not a valid
// binary serialisation) and read them into a variable. The serialiser
// proper is installed by the serialisation (ms_pfnCree); without one every
// use fails with 2605.
#pragma once

#include <memory>

#include "vm/serialise/CSerialise.h"

namespace vj {

class CGeneriqueObjet;
class CVJBuffer;
class CVM;
class CXError;

class CSerialiseBIN : public CSerialise {
 public:
  static constexpr unsigned int kERREUR_INVALIDE = 2605;
  static constexpr unsigned int kTAILLE_ENTETE = 24;

  virtual ~CSerialiseBIN();

  // Walks the variable's value into the serialiser's output.
  virtual bool bSerialise(CGeneriqueObjet* pclObjet) = 0;
  // The finished output, appended to clSortie (its size and bytes).
  virtual void __Recupere(CVJBuffer& clSortie) = 0;
  // Ends the walk; false when something is pending.
  virtual bool bTermine() = 0;
  // Loads a binary serialisation (its header checked: 2605 otherwise).
  virtual bool bRenseigne(const unsigned char* pby, unsigned long nTaille, CXError* pclErreur) = 0;
  // Reads the loaded serialisation into the variable.
  virtual bool bDeserialise(CGeneriqueObjet* pclObjet) = 0;

  using PFN_pclCree = CSerialiseBIN* (*)(unsigned int nOptions, CVM* pclVM, CXError* pclErreur);
  static PFN_pclCree ms_pfnCree;
  // A new serialiser; null, with 2605 in the error object, when none is
  // installed.
  static std::unique_ptr<CSerialiseBIN> s_pclCree(unsigned int nOptions, CVM* pclVM, CXError* pclErreur);
};

}  // namespace vj
