// stVJDINFOFICHIER: the record of one table of an analysis. File form, after
// a u8 record version (from format 1550; written 21): i64 identifier; logical
// name, physical name, directory, caption, abbreviation, extension; u32
// generation; journal directory; u16 automatic identifier; u16 table type;
// u8 visible; u16 items; u32 record size; u16 indexed; u32 flags; u16
// database type; three i64 (two carried, the connection); two GUID texts;
// u16 relation; three legacy texts; the items (12 bytes: where their
// records lie one after the other, and their count); the
// trigger and link lists (14 bytes each). Then, by record version: 2 legacy
// initial path, u32, u16 legacy type; 3 extended information; 4 operation
// directory and user caption; 5 a list of i64; 6 four i32 of the position;
// 7 two entries (the items' index table, long form, and the chain of the
// items' extended information: u32 next, i64 item, u16 N, N x {i16, i16}); 8
// note; 9 u64 features; 10 names by language; 17 captions by language; 18
// full-text indexes when bit 0x2 of the features is set; 19 u8 repeatable
// read; 20 the indexes' after-parts; 21 u32 length and the embedded type
// block.
#pragma once

#include <memory>
#include <vector>

#include "db/analysis/CVJBufferMutex.h"
#include "db/analysis/VJDFormat.h"
#include "db/analysis/stVJDIndexFullText.h"
#include "util/strings/CTStringPL.h"

namespace vj {

#pragma pack(push, 1)
// Where the identifiers of a table's triggers or links lie.
struct _stVJDLISTE {
  i64 oOffset;
  u32 nLongueur;  // in bytes, 8 an identifier
  u16 w;
};
#pragma pack(pop)
static_assert(sizeof(_stVJDLISTE) == 14);

struct stVJDINFOFICHIER {
  static constexpr u8 kVERSION = 21;
  static constexpr u64 kFONCTIONNALITE_FULLTEXT = 0x2;

  std::vector<i64> tabListe37;
  CTStringPL clNomsML, clLibellesML;
  std::vector<std::unique_ptr<stVJDIndexFullText>> tabIndexFullText;
  std::vector<u8> tabBlocTypes;

  i64 hJeton = 0;
  CTString sNom, sNomPhysique, sRepertoire, sLibelle, sAbr, sExtension;
  u32 nNumGen = 0;
  CTString sRepJournal;
  u16 wIdentAuto = 0, eTypeFichier = 0;
  u8 byVisible = 0;
  u16 wNbRubrique = 0;
  u32 dwTailleEnreg = 0;
  u16 wIndexe = 0;
  u32 dwFlag = 0;
  u16 eTypeBase = 0;
  i64 ll19 = 0, ll20 = 0, hJetonConnexion = 0;
  wchar_t szGUID[33] = {}, szGUIDAnalyse[33] = {};
  u16 wRelation = 0;
  CTString sNomLogiqueDataBase, sCheminVJD5, sMotDePasse5;
  _stVJDOFFSET stRubriques{-1, 0};
  _stVJDLISTE stTriggers{0, 0, 0}, stLiaisons{0, 0, 0};
  CTString sVJD5Initial;
  u32 nNumGenVJD5 = 0;
  u16 eType5 = 0xFFFF;
  CTString sExtendedInfo, sRepOperation, sLibUtilisateurML;
  i32 aPosition[4] = {};
  _stVJDOFFSET stRubriquesLogiques{-1, 0}, stInfoRubEx{-1, 0};
  CTString sNoteML;
  u64 qwFonctionnalite = 0;
  u8 byLectureRepetable = 0;

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  void Reset();
  void VideIndexFullText() { tabIndexFullText.clear(); }
  static void s_ReadJeton(CVJBufferMutex* pBuffer, u16 wVersion, i64* phJeton);
};

}  // namespace vj
