# Turns the string tables (assets/strings/*.json) into a C++ source, so the
# game carries its texts inside the binary and never fails for a missing file.
# Run as: cmake -DOUT=<file.cpp> -DTABLES=<a.json;b.json> -P EmbedStrings.cmake
set(body "// Generated from assets/strings by EmbedStrings.cmake; edit the JSON files instead.\n")
string(APPEND body "#include \"game/shell/menu/StringTables.h\"\n\nnamespace game {\n\n")
string(APPEND body "const std::vector<EmbeddedTable>& embeddedStringTables() {\n")
string(APPEND body "  static const std::vector<EmbeddedTable> tables = {\n")
foreach(table IN LISTS TABLES)
  file(READ ${table} text)
  string(FIND "${text}" ")ludo_strings\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${table} contains the text )ludo_strings\" and cannot be embedded")
  endif()
  get_filename_component(name ${table} NAME)
  string(APPEND body "    {\"${name}\", R\"ludo_strings(${text})ludo_strings\"},\n")
endforeach()
string(APPEND body "  };\n  return tables;\n}\n\n}  // namespace game\n")
# write only on change, so an unchanged table rebuilds nothing
set(tmp "${OUT}.tmp")
file(WRITE ${tmp} "${body}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${tmp} ${OUT})
file(REMOVE ${tmp})
