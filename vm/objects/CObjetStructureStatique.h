// CObjetStructureStatique: what a static structure (a structure held in
// place, type 36: its memory and its class) offers as a value where no
// object stands for it: a named member, and a copy into a dynamic value (a
// new dynamic structure holding a member-by-member copy).
#pragma once

namespace vj {

class CAny;
class CGeneriqueObjet;
class CNomStandard;
class CTypeCommun;
class CVM;
class CXError;

class CObjetStructureStatique {
 public:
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
};

}  // namespace vj
