// CCodeInfo: the description of one treatment of an element: its
// identifiers, names, where its code lies in the element's code area, its
// flags and its execution settings. Read from a code block (Deserialise),
// indexed by the execution context (CCodeIndex), linked to the loaded
// treatment once its code is needed (one reference held on it).
//
// Stored form: vm/code/FormatCode.h. Flags: kINFO_* there.
// One thread at a time, except the treatment link, which the code block
// store changes under its locks, and the list of the delegates made on it
// (CDelegue::SetInfo, under the machine-list section): a description
// destroyed with its code makes them forget it.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/context/CParametrageProcedure.h"
#include "vm/types/CAttributCommun.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CCodeTraitement;
class CElementExecution;
class CListeAttributCommun;
class CVJBufferMark;
struct CTableauSyntaxeMultiple;

class CCodeInfo : public CParametrageProcedure {
 public:
  // Settings at their defaults, every other field empty.
  explicit CCodeInfo(CElementExecution* pclElement);
  CCodeInfo(const CCodeInfo&) = delete;
  CCodeInfo& operator=(const CCodeInfo&) = delete;
  // Releases the treatment (destroyed at its last reference); the delegates
  // made on it forget it.
  ~CCodeInfo();

  // Reads the record of a block of version V at the buffer's cursor (for
  // V >= 8 a marked section, whose unread end is skipped). False on a record
  // cut short or malformed; the cursor is then anywhere inside the buffer.
  bool bDeserialise(CVJBufferMark& clBuffer, u32 nVersionBloc);
  // Takes the other's names, code offset, code size, flags, final word and
  // extra bytes (moved).
  void Fusionne(CCodeInfo& clAutre);

  bool bProcedureGlobale() const;
  bool bContexteGlobal(bool bFlag) const;
  bool bDeterministe() const;
  void SetNumTimer(int n);
  int nGetNumTimer() const;

  // Order by (object identifier, code identifier), both unsigned.
  static int nTrieCodeInfo(const CCodeInfo* a, const CCodeInfo* b);
  static int nChercheCodeInfo(u64 qwIdObjet, u32 dwIdCode, const CCodeInfo* b);
  static int s_nChercheCodeInfoObjet(u64 qwIdObjet, const CCodeInfo* b);

  // The treatment link: Lie takes the caller's reference; Delie releases it.
  // The link is made under the code store's lock and read without it by
  // the machines of every thread.
  CCodeTraitement* pclGetTraitement() const { return m_pclTraitement.load(std::memory_order_acquire); }
  void Lie(CCodeTraitement* pcl) { m_pclTraitement.store(pcl, std::memory_order_release); }
  void Delie();

  bool bSansCode() const;
  bool bRemplace() const;

  std::vector<u8> m_tabOctetsSupplementaires;            // extra bytes (V >= 11)
  std::unique_ptr<CListeAttributCommun> m_pclAttributs;  // V >= 15
  CCodeInfo* m_pclSuivantMemeNom = nullptr;              // the name chain
  CCodeInfo* m_pclSyntaxeSuivante = nullptr;             // the next syntax
  CTableauSyntaxeMultiple* m_pclTableauSyntaxe = nullptr;  // a method's syntaxes (not owned)
  CElementExecution* m_pclElement;
  CTString m_clNom;
  CTString m_clNomParent;
  u64 m_qwIdObjet = 0;
  u64 m_qwIdSurcharge = 0;  // the object id of the treatment this one replaces
  u32 m_dwIdCode = 0;
  u32 m_dwMot = 0;
  u32 m_dwDeplacement = 0;
  u32 m_dwOffsetCode = 0;
  u32 m_dwTailleCode = 0;
  u32 m_dwFlagsInfo = 0;
  u16 m_wMotFinal = 0;

  // The head of the delegates that run it (their CListeDelegueInfo nodes).
  CZList m_clListeDelegue;

 private:
  std::atomic<CCodeTraitement*> m_pclTraitement{nullptr};
};

}  // namespace vj
