// The opcode tables of the three generations, built from the rows of
// TabInst.h, and the names of their handlers.
#include "vm/Source/TabInst.h"

#include <cstring>

#include "vm/Source/CVM.h"

namespace vj {

std::atomic<bool> gbByteCodeEtendu{false};

#define VJ_ENTREE_17_N(nCode, h17, h8, h7) &AppelleInstruction<&CVM::h17>,
#define VJ_ENTREE_8_16(nCode, h17, h8, h7) &AppelleInstruction<&CVM::h8>,
#define VJ_ENTREE_7(nCode, h17, h8, h7) &AppelleInstruction<&CVM::h7>,

EntreeInst gpTabInst_17_N[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_ENTREE_17_N)};
EntreeInst gpTabInst_8_16[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_ENTREE_8_16)};
EntreeInst gpTabInst_7[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_ENTREE_7)};
EntreeInst gpTabInstDBG[kNB_INST_DBG] = {
    &AppelleInstruction<&CVM::InstDBGPOOFindStaMember>,
    &AppelleInstruction<&CVM::InstDBGPOOEmpileObjet>,
    &AppelleInstruction<&CVM::InstDBGPOOPushThis>,
    &AppelleInstruction<&CVM::InstDBGPushWith>,
};

#undef VJ_ENTREE_17_N
#undef VJ_ENTREE_8_16
#undef VJ_ENTREE_7

EntreeInst* gpGetTabInst(unsigned int nVersionCode) { return pGetTabInstGeneration(eGenerationCode(nVersionCode)); }

EntreeInst* pGetTabInstGeneration(eGENERATION eGeneration) {
  switch (eGeneration) {
    case GENERATION_17_N:
      return gpTabInst_17_N;
    case GENERATION_8_16:
      return gpTabInst_8_16;
    case GENERATION_7:
    default:
      return gpTabInst_7;
  }
}

namespace {

// The handler names of an opcode, by generation (GENERATION_7, _8_16, _17_N).
struct STNomsOpcode {
  const char* tabNom[3];
};
#define VJ_NOMS_OPCODE(nCode, h17, h8, h7) {{#h7, #h8, #h17}},
constexpr STNomsOpcode gtabNomsOpcode[kNB_OPCODE] = {VJ_TABLE_OPCODES(VJ_NOMS_OPCODE)};
#undef VJ_NOMS_OPCODE

constexpr const char* kpszNOUVELLE_INSTRUCTION = "NouvelleInstruction";

}  // namespace

const char* pszNomInstruction(eGENERATION eGeneration, u8 nOpcode) {
  return gtabNomsOpcode[nOpcode].tabNom[eGeneration];
}

int nChercheOpcode(eGENERATION eGeneration, const char* pszNom) {
  if (pszNom == nullptr || std::strcmp(pszNom, kpszNOUVELLE_INSTRUCTION) == 0) return -1;
  for (int i = 0; i < kNB_OPCODE; ++i) {
    if (std::strcmp(gtabNomsOpcode[i].tabNom[eGeneration], pszNom) == 0) return i;
  }
  return -1;
}

}  // namespace vj
