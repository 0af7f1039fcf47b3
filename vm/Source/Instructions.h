// The instruction handlers of the machine, by the file that holds them. Each
// is a member of CVM without argument (CVM.h declares every one from these
// lists); the opcode tables (TabInst.h) say which opcode selects which.
//
// Each entry is X(handler, state): state C when the handler is built, A while
// it is still to be built. A handler still to be built reports the
// unavailable-instruction error (CVM::__InstructionIndisponible): code that
// reaches it stops at that statement instead of running on with a wrong
// stack. Building a handler: write its body in its file, turn its A into C.
#pragma once

// In the file that holds a list (after CVM.h): the bodies of its handlers
// still to be built, VJ_INSTRUCTIONS_...(VJ_INSTRUCTION_A_CONSTRUIRE).
#define VJ_INSTRUCTION_A_(nom) \
  void CVM::nom() { __InstructionIndisponible(#nom); }
#define VJ_INSTRUCTION_C_(nom)
#define VJ_INSTRUCTION_A_CONSTRUIRE(nom, etat) VJ_INSTRUCTION_##etat##_(nom)

// Instruction.cpp: stack and variables, jumps, loops and WITH, FOR EACH,
// members, objects, method calls, look-ups, controls and windows, strings,
// multiple values, special instructions, parameters and returns,
// comparisons, arithmetic, string and bitwise operators, sub-strings, and
// the debugger's instructions.
#define VJ_INSTRUCTIONS_INSTRUCTION(X) \
  X(Inst_Leave, C) X(Inst_FindSpecial, C) X(Inst_PushVarLocSTRW, C) \
  X(Inst_C10_ErreurCompil, C) X(Inst_DeclParam, C) X(Inst_SkipDefault, C) \
  X(Inst_Return, C) X(Inst_VReturn, C) X(Inst_InstructionSpecial, C) \
  X(Inst_NOP, C) X(Inst_PushStrW, C) X(Inst_C09_PushVal, C) \
  X(Inst_PushVarLocSTRA, C) X(Inst_C10_PushStr32, C) X(Inst_PushVoid, C) \
  X(Inst_IncVarVal, C) X(Inst_DecVarVal, C) X(Inst_C17_FindMembre_ParNom, C) \
  X(Inst_C17_FindSubElemByName, C) X(Inst_C17_FindVarFenInt, C) X(Inst_C17_PushMembreGeneriqueInstance, C) \
  X(Inst_GenericCallMeth, C) X(Inst_C17_FindMembreStatique_ParNom, C) X(Inst_Jump, C) \
  X(Inst_If, C) X(Inst_IsNull, C) X(Inst_IsNull_If, C) \
  X(Inst_FindIndirection, C) X(Inst_C16_FindVarLoc, C) X(Inst_FindVarFen, C) \
  X(Inst_FindCtrl, C) X(Inst_FindVarCol, C) X(Inst_PushStrX, C) \
  X(Inst_FindProp, C) X(Inst_FindSubElem, C) X(Inst_FindSubString, C) \
  X(Inst_PushVar, C) X(Inst_StoVar, C) X(Inst_IncVar, C) \
  X(Inst_DecVar, C) X(Inst_AddVarI4, C) X(Inst_AddVarR8, C) \
  X(Inst_And, C) X(Inst_Or, C) X(Inst_Neg, C) \
  X(Inst_Add, C) X(Inst_Sub, C) X(Inst_Mul, C) \
  X(Inst_Div, C) X(Inst_Nequ, C) X(Inst_Below, C) \
  X(Inst_Bequ, C) X(Inst_Equ, C) X(Inst_Aequ, C) \
  X(Inst_Above, C) X(Inst_Modulo, C) X(Inst_NearlyEqu, C) \
  X(Inst_Not, C) X(Inst_POOPushVar, C) X(Inst_POOPushThis, C) \
  X(Inst_BeforeCompoCall, C) X(Inst_FreeObj, C) X(Inst_FindVarLoc, C) \
  X(Inst_C10_FindMembre32, C) X(Inst_IsNotNull, C) X(Inst_IsNotNull_If, C) \
  X(Inst_Constructor, C) X(Inst_BeforeCompoCallElem, C) X(Inst_POOPushBaseClass, C) \
  X(Inst_Pop, C) X(Inst_EnumCombi, C) X(Inst_GetAdr, C) \
  X(Inst_ModuloI4, C) X(Inst_FindSubElemByNameStd, C) X(Inst_C12_FindGenericProp, C) \
  X(Inst_PushValEx, C) X(Inst_INT3, C) X(Inst_FindCtrlUnique, C) \
  X(Inst_TermVar, C) X(Inst_C11_FirstCallMethInstance_MP, C) X(Inst_FastCallMethInstance, C) \
  X(Inst_FindDirect, C) X(Inst_ExtraitMultiValeur, C) X(Inst_PushMembreGeneriqueInstanceStd, C) \
  X(Inst_C15_ConvSL1, C) X(Inst_BinOp, C) X(Inst_InitVar, C) \
  X(Inst_StoReturn, C) X(Inst_ReservePile, C) X(Inst_C11_PushMembreInstance_TD_MP, C) \
  X(Inst_DepileVersNiveau, C) X(Inst_C11_StoMembreInstance_TD_MP, C) X(Inst_PushCptLoc, C) \
  X(Inst_InitBoucle, C) X(Inst_C18_FirstCallMethInstance_MP, C) X(Inst_FindVarLib, C) \
  X(Inst_C20_PushMembreInstance_TD_MP, C) X(Inst_C20_StoMembreInstance_TD_MP, C) X(Inst_FindWinVarFen, C) \
  X(Inst_PushSubString, C) X(Inst_StoSubString, C) X(Inst_ConvSL0, C) \
  X(Inst_FindMembre_ParNomStd, C) X(Inst_C14_InitVarFen, C) X(Inst_FindVarFenIntStd, C) \
  X(Inst_C14_InitVarLoc, C) X(Inst_CompacteMultiValeur, C) X(Inst_C14_ConstrVarFen, C) \
  X(Inst_FirstCallMethInstanceStd_MP, C) X(Inst_C14_ConstrVarLoc, C) X(Inst_InitWith, C) \
  X(Inst_C14_TabVarFen, C) X(Inst_PushWith, C) X(Inst_C14_TabVarLoc, C) \
  X(Inst_FirstCallMethVirtuelle, C) X(Inst_FindGenericProp, C) X(Inst_POOOperateurIsStd, C) \
  X(Inst_C16_POOPushBaseClassThis, C) X(Inst_TermWith, C) X(Inst_C10_ForLocalRealInit, C) \
  X(Inst_C18_POOOperateurIs, C) X(Inst_ForLocalIntNext, C) X(Inst_C10_FindDirect32, C) \
  X(Inst_CompacteMultiParam, C) X(Inst_C10_PushValDirect, C) X(Inst_PushMembreInstance_TD_MP, C) \
  X(Inst_C10_FindSubElemByName32, C) X(Inst_StoMembreInstance_TD_MP, C) X(Inst_C10_FindCtrlByName32_9, C) \
  X(Inst_POOEmpileObjet, C) X(Inst_ForOut, C) X(Inst_ForLocalRealNext, C) \
  X(Inst_JumpTo, C) X(Inst_JumpOut, C) X(Inst_PushElementPourTout, C) \
  X(Inst_StoElementPourTout, C) X(Inst_FindElementPourTout, C) X(Inst_PushClePourTout, C) \
  X(Inst_PushCptPourTout, C) X(Inst_Commence, C) X(Inst_ParcoursCondition, C) \
  X(Inst_C15_POOPushClassAlone, C) X(Inst_ParcoursPremier, C) X(Inst_ParcoursSuivant, C) \
  X(Inst_InstructionBlocSur, C) X(Inst_AutreCas, C) X(Inst_SoupleEqu, C) \
  X(Inst_AddI4, C) X(Inst_SubI4, C) X(Inst_MulI4, C) \
  X(Inst_DivI4, C) X(Inst_AddR8, C) X(Inst_SubR8, C) \
  X(Inst_MulR8, C) X(Inst_DivR8, C) X(Inst_NequI4, C) \
  X(Inst_BelowI4, C) X(Inst_BequI4, C) X(Inst_EquI4, C) \
  X(Inst_AequI4, C) X(Inst_AboveI4, C) X(Inst_NequR8, C) \
  X(Inst_BelowR8, C) X(Inst_BequR8, C) X(Inst_EquR8, C) \
  X(Inst_AequR8, C) X(Inst_AboveR8, C) X(Inst_MoveVarLoc, C) \
  X(Inst_Power, C) X(Inst_IfBool, C) X(Inst_PushVarLoc, C) \
  X(Inst_StoVarLoc, C) X(Inst_IncVarLoc, C) X(Inst_DecVarLoc, C) \
  X(Inst_IfNotBool, C) X(Inst_PushVarLocI4, C) X(Inst_PushInt, C) \
  X(Inst_AndBOOL, C) X(Inst_OrBOOL, C) X(Inst_NotBOOL, C) \
  X(Inst_NequSTRAW, C) X(Inst_BelowSTRAW, C) X(Inst_BequSTRAW, C) \
  X(Inst_EquSTRAW, C) X(Inst_AequSTRAW, C) X(Inst_AboveSTRAW, C) \
  X(Inst_AddSTRAW, C) X(Inst_NearlyEquSTRAW, C) X(Inst_SoupleEquSTRAW, C) \
  X(Inst_And_If, C) X(Inst_Or_If, C) X(Inst_Not_If, C) \
  X(Inst_AndBOOL_If, C) X(Inst_OrBOOL_If, C) X(Inst_NotBOOL_If, C) \
  X(Inst_NequSTRAW_If, C) X(Inst_BelowSTRAW_If, C) X(Inst_BequSTRAW_If, C) \
  X(Inst_EquSTRAW_If, C) X(Inst_AequSTRAW_If, C) X(Inst_AboveSTRAW_If, C) \
  X(Inst_NearlyEquSTRAW_If, C) X(Inst_SoupleEquSTRAW_If, C) X(Inst_NequI4_If, C) \
  X(Inst_BelowI4_If, C) X(Inst_BequI4_If, C) X(Inst_EquI4_If, C) \
  X(Inst_AequI4_If, C) X(Inst_AboveI4_If, C) X(Inst_NequR8_If, C) \
  X(Inst_BelowR8_If, C) X(Inst_BequR8_If, C) X(Inst_EquR8_If, C) \
  X(Inst_AequR8_If, C) X(Inst_AboveR8_If, C) X(Inst_CommenceSTRAW, C) \
  X(Inst_CommenceSTRAW_If, C) X(Inst_Nequ_If, C) X(Inst_Below_If, C) \
  X(Inst_Bequ_If, C) X(Inst_Equ_If, C) X(Inst_Aequ_If, C) \
  X(Inst_Above_If, C) X(Inst_NearlyEqu_If, C) X(Inst_SoupleEqu_If, C) \
  X(Inst_Commence_If, C) X(Inst_PushVarLocR8, C) X(Inst_PushVarLocCY, C) \
  X(Inst_PushVarLocSTRX, C) X(Inst_IncVarLocI4, C) X(Inst_IncVarLocR8, C) \
  X(Inst_IncVarLocCY, C) X(Inst_DecVarLocI4, C) X(Inst_DecVarLocR8, C) \
  X(Inst_DecVarLocCY, C) X(Inst_C10_FindVarFenInt32, C) X(Inst_POOPushVarLoc, C) \
  X(Inst_PushStrA, C) X(Inst_C16_PushStr, C) X(Inst_C10_FirstCallMethInstance32, C) \
  X(Inst_C10_FastCallMethInstance32, C) X(Inst_C10_PushMembreGeneriqueInstance32, C) X(Inst_C10_GenericCallMeth32, C) \
  X(Inst_FastCallMethStatique, C) X(Inst_FirstCallMethStatique, C) X(Inst_C10_FindMembreStatique32, C) \
  X(Inst_StrOp, C) X(Inst_PushSubElem, C) X(Inst_StoSubElem, C) \
  X(Inst_POOPushSubElem, C) X(Inst_C10_PushMembreInstance_TD, C) X(Inst_C10_StoMembreInstance_TD, C) \
  X(Inst_DBGInst, C) X(Inst_StopInst, C) X(Inst_PrepareMulti, C) \
  X(Inst_C10_BeforeCompoCall32, C) X(Inst_C10_POOPushBaseClass32, C) X(Inst_ParcoursAuto, C) \
  X(Inst_C10_ForLocalIntInit, C) X(Inst_Duplique, C) X(Inst_Dans, C) \
  X(Inst_C10_FindCtrlUnique32, C) X(Inst_Swap, C) X(Inst_C10_FirstCallMethInstance_MP_32, C) \
  X(Inst_C10_PushMembreInstance_TD_MP_32, C) X(Inst_C10_StoMembreInstance_TD_MP_32, C) X(Inst_C10_BeforeCompoCallElem32, C) \
  X(InstDBGPOOFindStaMember, A) X(InstDBGPOOEmpileObjet, A) X(InstDBGPOOPushThis, A) \
  X(InstDBGPushWith, A)

// InstructionVersion7.cpp: the calls, exceptions, resources, objects and
// loops of code of version 102 and below.
#define VJ_INSTRUCTIONS_VERSION7(X) \
  X(Inst_C07_Dup, C) X(InstEx_C07_StdCall, C) X(InstEx_C07_VStdCall, C) \
  X(Inst_C07_Call, C) X(Inst_C07_VCall, C) X(Inst_C07_NewStruct, C) \
  X(Inst_C07_POOPushAncestor, C) X(Inst_C07_NewObj, C) X(Inst_C07_VExCall, A) \
  X(Inst_C07_ExCall, A) X(Inst_C07_BeginExcepLoc, C) X(Inst_C07_BeginExcepGlo, C) \
  X(Inst_C07_PropageExcep, C) X(Inst_C07_BeginExcep, C) X(Inst_C07_EndExcep, C) \
  X(Inst_C07_VJTouche, A) X(Inst_C07_CallVJTouche, A) X(Inst_C07_AutomCreate, C) \
  X(Inst_C07_AutomCall, C) X(Inst_C07_VAutomCall, C) X(Inst_C07_FindOCX, C) \
  X(Inst_C07_StoAutomMember, C) X(Inst_C07_PushAutomMember, C) X(Inst_C07_WinCall, A) \
  X(Inst_C07_VWinCall, A) X(Inst_C07_AlloueTableauSeul, C) X(Inst_C07_ForAll_HLP, C) \
  X(Inst_C07_ForAll_HFiltre, C) X(Inst_C07_ForAll_HLS, C) X(Inst_C07_ForLocalIntInit_Ancien, C) \
  X(Inst_C07_LocalRes, C) X(Inst_C07_GlobalRes, C) X(Inst_C07_EnterException, C) \
  X(Inst_C07_LeaveException, C) X(Inst_C07_AutomStoCall, C) X(Inst_C07_OLEVarLoc, C) \
  X(Inst_C07_OLEVarFen, C) X(Inst_C07_FastCall, C) X(Inst_C07_ActiveCode, C) \
  X(Inst_C07_GetFoncAdr, A)

// InstructionVersion8.cpp: procedure and library calls (with their traced
// forms InstEx_...), component objects, dynamic instances, exceptions and
// resources, target tests and unavailable features.
#define VJ_INSTRUCTIONS_VERSION8(X) \
  X(Inst_InstructionAutomation, C) X(Inst_InstructionException, C) X(Inst_C10_InstanceDynamique32, C) \
  X(Inst_LibCall, C) X(Inst_InstructionRessource, C) X(Inst_InstructionTest, C) \
  X(Inst_C10_AppelProcDirect32, C) X(Inst_C14_AppelProcDirect, C) X(Inst_AppelProcDirect, C) \
  X(Inst_PooComposante, C) X(Inst_LibCall_MultiProduit, C) X(Inst_AppelProcInterne, C) \
  X(Inst_InstanceDynamiqueStd, C) X(Inst_C18_InstanceDynamique, C) X(Inst_OperationExterne, C) \
  X(Inst_TestCible, C) X(InstEx_LibCall, C) X(InstEx_LibCall_MultiProduit, C)

#define VJ_INSTRUCTIONS(X) VJ_INSTRUCTIONS_INSTRUCTION(X) VJ_INSTRUCTIONS_VERSION7(X) VJ_INSTRUCTIONS_VERSION8(X)
