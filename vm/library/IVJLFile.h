// IVJLFile: the face of a compiled library file as its users see it: the
// fields of an index entry (names, kind, flag, the sizes and absolute
// offsets of its parts, its external information), and the creation
// operations of a library writer. The reader of this runtime (CVJLFile)
// is read-only: its creation operations answer false or none and its
// block setters do nothing.
//
// REQUIRES: every entry given belongs to the library asked.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CInfoExterne;
class CSimpleBuffer;
class CVJBuffer;
class CVJLIndex;

class IVJLFile {
 public:
  // Kinds of physical names of an element stored or extracted outside the
  // library: where the name is placed.
  enum ETypeNomPhysique : u32 {
    NOM_PHYSIQUE_SANS_REPERTOIRE = 0,
    NOM_PHYSIQUE_REPERTOIRE_EXECUTION = 2,   // nothing when asked to leave it
    NOM_PHYSIQUE_REPERTOIRE_DONNEES = 3,     // else the execution directory
    NOM_PHYSIQUE_REPERTOIRE_COURANT = 4,
    NOM_PHYSIQUE_REPERTOIRE_EXECUTION_2 = 5,
    NOM_PHYSIQUE_REPERTOIRE_IDENTIFIE = 6,   // the main machine's identified directory
  };

  // ---- The entry.
  virtual const wchar_t* pszGetNomLogique(const CVJLIndex* p) const = 0;
  virtual const wchar_t* pszGetNomPhysique(const CVJLIndex* p) const = 0;
  virtual u32 eGetType(const CVJLIndex* p) const = 0;
  virtual u32 eGetFlag(const CVJLIndex* p) const = 0;
  // Language part 0 (size 0 when there is none), language part i, resource
  // part i, code, description: sizes and absolute offsets.
  virtual u32 dwGetTaille(const CVJLIndex* p) const = 0;
  virtual i64 oGetOffset(const CVJLIndex* p) const = 0;
  virtual u32 dwGetTailleML(const CVJLIndex* p, int i) const = 0;
  virtual i64 oGetOffsetML(const CVJLIndex* p, int i) const = 0;
  virtual u32 dwGetTailleRessource(const CVJLIndex* p, int i) const = 0;
  virtual i64 oGetOffsetRessource(const CVJLIndex* p, int i) const = 0;
  virtual u32 dwGetTailleCode(const CVJLIndex* p) const = 0;
  virtual i64 oGetOffsetCode(const CVJLIndex* p) const = 0;
  virtual u32 dwGetTailleDesc(const CVJLIndex* p) const = 0;
  virtual i64 oGetOffsetDesc(const CVJLIndex* p) const = 0;
  virtual u32 dwGetVersionElement(const CVJLIndex* p) const = 0;
  virtual int vnGetNbPartieRessource(const CVJLIndex* p) const = 0;
  virtual u32 vdwGetTailleTotal(const CVJLIndex* p) const = 0;
  virtual u32 vdwGetTailleRessourceTotal(const CVJLIndex* p) const = 0;
  // From the external information: 0 or the empty text without one.
  virtual u32 veGetTypeNomPhysiqueExecution(const CVJLIndex* p) const = 0;
  virtual const wchar_t* vpszGetNomPhysiqueExecution(const CVJLIndex* p) const = 0;
  virtual u32 veGetTypeNomPhysiqueExtraction(const CVJLIndex* p) const = 0;
  virtual const wchar_t* vpszGetNomPhysiqueExtraction(const CVJLIndex* p) const = 0;

  // ---- Creation of a library (a writer's).
  virtual bool bStartCreateVJL(const wchar_t* pszNom) = 0;
  virtual bool bEndCreateVJL() = 0;
  virtual bool bAddBlocCode(CVJLIndex* p, const CSimpleBuffer* pclBloc) = 0;
  virtual bool bAjouteBlocCode(CVJLIndex* p, const CSimpleBuffer* pclBloc) = 0;
  virtual bool vbAjouteBlocCode(CVJLIndex* p, const CSimpleBuffer* pclBloc) = 0;
  virtual bool bAjouteBlocDesc(CVJLIndex* p, const CSimpleBuffer* pclBloc) = 0;
  virtual bool vbAjouteBlocDesc(CVJLIndex* p, const CSimpleBuffer* pclBloc) = 0;
  virtual bool bAjouteSignatureMAJ(CVJLIndex* p, const CSimpleBuffer* pclBloc) = 0;
  virtual bool vbAjouteSignatureMAJ(CVJLIndex* p, const CSimpleBuffer* pclBloc) = 0;
  virtual bool bForceIdRessourceElementComplet(CVJLIndex* p, u64 nIdentifiant) = 0;
  virtual CVJLIndex* bAddSimpleBuffer(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType,
                                      const CSimpleBuffer* pclBloc) = 0;
  virtual CVJLIndex* vbAddSimpleBuffer(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType,
                                       const CSimpleBuffer* pclBloc) = 0;
  virtual CVJLIndex* bAddSimpleBufferML(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType,
                                        const CSimpleBuffer* pclBloc, u32 nLangue) = 0;
  virtual CVJLIndex* vbAddSimpleBufferML(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType,
                                         const CSimpleBuffer* pclBloc, u32 nLangue) = 0;
  // The obsolete adders forward to the adders above.
  CVJLIndex* bAddSimpleBuffer_OBSOLETE(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType,
                                       const CSimpleBuffer* pclBloc) {
    return bAddSimpleBuffer(pszLogique, pszPhysique, nType, pclBloc);
  }
  CVJLIndex* bAddSimpleBufferML_OBSOLETE(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType,
                                         const CSimpleBuffer* pclBloc, u32 nLangue) {
    return bAddSimpleBufferML(pszLogique, pszPhysique, nType, pclBloc, nLangue);
  }
  virtual CVJLIndex* bAddVJFile(const wchar_t* pszLogique, const wchar_t* pszChemin, u32 nType) = 0;
  virtual bool bAddRessourceML(CVJLIndex* p, const CSimpleBuffer* pclBloc, u32 nLangue) = 0;
  // The obsolete forms without the later arguments: those are 0.
  CVJLIndex* bAddVJFile_OBSOLETE(const wchar_t* pszLogique, const wchar_t* pszChemin) {
    return bAddVJFile(pszLogique, pszChemin, 0);
  }
  bool bAddRessourceML_OBSOLETE(CVJLIndex* p, const CSimpleBuffer* pclBloc) { return bAddRessourceML(p, pclBloc, 0); }
  bool bAddRessourceML_OBSOLETE2(CVJLIndex* p, const CSimpleBuffer* pclBloc) {
    return bAddRessourceML(p, pclBloc, 0);
  }
  virtual bool vbAddRessourceML(CVJLIndex* p, const CSimpleBuffer* pclBloc, u32 nLangue) = 0;
  virtual CVJLIndex* vbAjouteElementExterne(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType) = 0;
  virtual bool vbDecritExtractionElement(CVJLIndex* p, const CInfoExterne& clInfo) = 0;
  virtual bool vbChangeModeVerifDoublonDependance(bool bVerifie) = 0;
  virtual bool bDebutCreationComposant(const wchar_t* pszNom) = 0;
  virtual bool bDebutCreationPageAKP(const wchar_t* pszNom) = 0;
  virtual bool bDebutCreationPageAKL(const wchar_t* pszNom) = 0;
  virtual bool bSetBufferProjet(const CSimpleBuffer* pclBloc) = 0;
  virtual bool bAjouteFichierHTM_OBSOLETE(const wchar_t* pszChemin, u32 nLangue) = 0;
  virtual bool vbAjouteFichierHTM_OBSOLETE(const wchar_t* pszChemin, u32 nLangue) = 0;
  // A writer of the translation library of this one; none.
  virtual IVJLFile* piConstruitTraduction(const wchar_t* pszChemin) = 0;
  // Blocks and marks of the library being written.
  virtual void SetBufferDLL(const CVJBuffer& clBloc) = 0;
  virtual void vSetBufferLink(const CVJBuffer& clBloc) = 0;
  virtual void SetBufferComposant(const CVJBuffer& clBloc) = 0;
  virtual void SetMCU(u32 nFlags, const wchar_t* pszEmail) = 0;
  virtual void SetInformationEditeur(const CSimpleBuffer* pclBloc) = 0;
  virtual void vSetInformationEditeur(const CSimpleBuffer* pclBloc) = 0;
  virtual void vElementAccessible(CVJLIndex* p, bool b) = 0;
  virtual void AutoriseTraductionElement(CVJLIndex* p, bool b) = 0;
  virtual void vElementVisible(CVJLIndex* p, bool b) = 0;

 protected:
  ~IVJLFile() = default;
};

}  // namespace vj
