// Class records for fixtures: a class described field by field, written in
// the layout of any era of the record (81, 82-84, 85-90, 91-92, 93-94, 95
// on; vm/classes/CClasseRecord.h), for kind-4 entries of library files and
// for the tests of the reader. The magic words and the end word can be
// spoiled to build damaged records.
//
//   asm_::STClasse st;
//   st.sNom = L"Vehicule";
//   st.anTaille[6] = 16;
//   st.tabMembre.push_back({L"Roues", 2, 8, {}, -1});
//   st.tabMembre.back().anOffset[6] = 0;
//   CVJBufferMark b;
//   asm_::EcritClasse(b, st, 96);
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"

namespace vj {
class CVJBufferMark;
}

namespace vj::asm_ {

struct STMembreClasse {
  std::wstring sNom;
  u8 nAcces = 2;
  u16 wType = 8;
  u32 anOffset[8] = {};  // by platform
  i32 nSection = -1;     // written from version 96
  bool bAttributSection = false;  // carries the critical-section attribute (kind 36), from version 90
  std::vector<u32> tabAttributs{};  // further boolean attributes of these kinds, from version 90
  // The class a class-typed member (type words 37 and 0x1025) designates,
  // written by name in its type element.
  std::wstring sClasse{};
  u32 nExtra = 0;  // the type's extra information (a fixed text's length)
};

struct STMethodeClasse {
  std::wstring sNom;
  u64 nIdCode = 0;
  u32 nGenre = 0;
  u8 nAcces = 2;
  std::vector<std::pair<u64, u32>> tabSurcharge;  // written from version 92
};

struct STConstanteClasse {
  std::wstring sNom;
  u8 nAcces = 2;
  CAny clValeur;
};

struct STProprieteClasse {
  std::wstring sNom;
  u64 nIdCode = 0;
  u16 wType = 8;
  u8 nLecture = 2;
  u8 nEcriture = 2;
  u32 nFlags = 0;
};

struct STClasse {
  std::wstring sNom;
  u64 nIdCode = ~u64{0};
  u16 nCompat = 80;  // written from version 82
  u32 anTaille[8] = {};  // instance size by platform
  u32 anBase[8] = {};    // base part size by platform
  std::vector<std::pair<std::wstring, u8>> tabBase;  // name, inheritance access
  std::vector<STMembreClasse> tabMembre;
  std::vector<STMethodeClasse> tabMethode;
  std::vector<STConstanteClasse> tabConstante;
  std::vector<STProprieteClasse> tabPropriete;
  u16 wMagicRecord = 0xA1C1;
  u16 wMagicEntete = 0xA2C1;
  u16 wFin = 0x1C1A;
};

// Appends the record of a version at the buffer's cursor.
void EcritClasse(CVJBufferMark& b, const STClasse& st, u16 nVersion);

}  // namespace vj::asm_
