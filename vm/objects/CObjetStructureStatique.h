// CObjetStructureStatique: a static structure (a structure held in place,
// type 36: its memory and its class) as the serialisers walk it: a data
// access object over a holder of kind 11. It is not counted: its release
// deletes it at once. Writing hands its memory and class to the serialiser,
// whose record of the structure (matched on address and class) is filled
// with this holder when still empty; reading asks the serialiser for a
// record of kind 11 of the class and fills it likewise; without a record,
// 0x80000001.
//
// What a static structure also offers where no object stands for it: a
// named member, and a copy into a dynamic value (a new dynamic structure
// holding a member-by-member copy).
#pragma once

#include "vm/classes/CManipuleInstance.h"
#include "vm/objects/CGeneriqueAccesDonnee.h"

namespace vj {

class CAny;
class CGeneriqueObjet;
class CNomStandard;
class CTypeCommun;
class CVM;
class CXError;

class CKLClass;

class CObjetStructureStatique final : public CGeneriqueAccesDonnee {
 public:
  // REQUIRES: the memory and the class outlive the object.
  CObjetStructureStatique(unsigned char* pbyMemoire, CKLClass* pclClasse);
  CObjetStructureStatique(const CObjetStructureStatique&) = delete;
  CObjetStructureStatique& operator=(const CObjetStructureStatique&) = delete;
  void vRelease() override { delete this; }
  int veSerialise_USC(CSerialise* pclSerialise, int nOptions) override;
  int veDeserialise_USC(CSerialise* pclSerialise) override;
  const CManipuleInstance& clGetInstance() const noexcept { return m_clInstance; }

  // The value object of a member by name of the structure at pbyMemoire
  // (its class in the descriptor); one reference; null with the error of
  // an unknown member.
  static CGeneriqueObjet* s_pclCreeSousElementNomme(unsigned char* pbyMemoire, const CTypeCommun& clType,
                                                    const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur);
  // The structure cloned into a new dynamic structure that the dynamic
  // value designates (kind 108, flags cleared; the clone's own reference
  // given back); false when no clone can be made.
  static bool s_bCloneVersVariant(unsigned char* pbyMemoire, const CTypeCommun& clType, CAny& clValeur, CVM* pclVM,
                                  CXError* pclErreur);

 private:
  ~CObjetStructureStatique() override = default;
  // Fills an empty record of the serialiser with this structure.
  void __Remplit(CManipuleInstance& clRecord) const;

  CManipuleInstance m_clInstance;  // kind 11: the memory, the class, its root node
};

}  // namespace vj
