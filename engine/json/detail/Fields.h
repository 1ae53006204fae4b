// The preprocessor loop behind MF_JSON_RECORD: applies a macro to each field name of a record.
// Up to 256 fields; each rescan level multiplies the number of expansions by four.
#pragma once

#define MF_JSON_PARENS ()
#define MF_JSON_EXPAND(...) MF_JSON_EXPAND4(MF_JSON_EXPAND4(MF_JSON_EXPAND4(MF_JSON_EXPAND4(__VA_ARGS__))))
#define MF_JSON_EXPAND4(...) MF_JSON_EXPAND3(MF_JSON_EXPAND3(MF_JSON_EXPAND3(MF_JSON_EXPAND3(__VA_ARGS__))))
#define MF_JSON_EXPAND3(...) MF_JSON_EXPAND2(MF_JSON_EXPAND2(MF_JSON_EXPAND2(MF_JSON_EXPAND2(__VA_ARGS__))))
#define MF_JSON_EXPAND2(...) MF_JSON_EXPAND1(MF_JSON_EXPAND1(MF_JSON_EXPAND1(MF_JSON_EXPAND1(__VA_ARGS__))))
#define MF_JSON_EXPAND1(...) __VA_ARGS__

#define MF_JSON_FOR_EACH(macro, ...) __VA_OPT__(MF_JSON_EXPAND(MF_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define MF_JSON_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(MF_JSON_FOR_EACH_AGAIN MF_JSON_PARENS(macro, __VA_ARGS__))
#define MF_JSON_FOR_EACH_AGAIN() MF_JSON_FOR_EACH_STEP

#define MF_JSON_VISIT_FIELD(field) mfVisitor(#field, mfRecord.field);

// The one field list of a record, used by both the writer and the reader (found by ADL).
#define MF_JSON_FIELDS_FUNCTION(prefix, Type, ...)                                         \
  template <class MfVisitor, class MfSelf>                                                 \
  requires std::is_same_v<std::remove_const_t<MfSelf>, Type> prefix void                   \
  MfJsonFields([[maybe_unused]] MfVisitor& mfVisitor, [[maybe_unused]] MfSelf& mfRecord) { \
    MF_JSON_FOR_EACH(MF_JSON_VISIT_FIELD, __VA_ARGS__)                                     \
  }
