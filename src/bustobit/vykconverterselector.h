// The converters of the bus-to-bit conversion and the choice among them.
#ifndef VYK_BUSTOBIT_VYKCONVERTERSELECTOR_H
#define VYK_BUSTOBIT_VYKCONVERTERSELECTOR_H

#include "bustobit/vykbithandler.h"
#include "bustobit/vykblockconverter.h"
#include "bustobit/vykdefconverters.h"
#include "bustobit/vykoperatorconverters.h"

class Vyk_Graph;
class Vyk_Node;

// One converter of each kind. The block converter's signals are the ones
// the conversion's listeners connect to.
class Vyk_NodeConverterSelector {
public:
    explicit Vyk_NodeConverterSelector(Vyk_Graph* destination);
    Vyk_NodeConverterSelector(const Vyk_NodeConverterSelector&) = delete;
    Vyk_NodeConverterSelector& operator=(const Vyk_NodeConverterSelector&) = delete;

    // The converter of the node, or null: an HDL operator of a kind without
    // bit-level form has none. A node of a type that cannot be converted
    // ends the session with a fatal message.
    Vyk_NodeConverter* SelectConverter(Vyk_Node* node);
    // Converts the node through its converter and marks it converted; false
    // when it has none.
    bool ConvertNode(Vyk_Node* node);
    // True when the operator kind has a converter (constants: when their
    // value has a bit-level form).
    static bool HasBitLevelForm(const Vyk_Node* node);

    Vyk_HierBlockConverter& GetBlockConverter() { return m_block; }
    Vyk_BitHandlers& GetBitHandlers() { return m_bitHandlers; }

    // Bit 0 of a node's flag word.
    static const unsigned CONVERTED_MARK = 1;

private:
    // Before the converters that hold it.
    Vyk_BitHandlers m_bitHandlers;
    Vyk_HierBlockConverter m_block;
    Vyk_InstConverter m_inst;
    Vyk_IndexConverter m_index;
    Vyk_ConcatConverter m_concat;
    Vyk_And1Converter m_and1;
    Vyk_Or1Converter m_or1;
    Vyk_AndNConverter m_andN;
    Vyk_OrNConverter m_orN;
    Vyk_NotConverter m_not;
    Vyk_BufferConverter m_buffer;
    Vyk_ConvBufferConverter m_convBuffer;
    Vyk_ConstConverter m_const;
    Vyk_SliceConverter m_slice;
    Vyk_MacroConverter m_macro;
    Vyk_UGateConverter m_gate;
    Vyk_SupplyConverter m_supply;
    Vyk_EquationConverter m_equation;
};

#endif
