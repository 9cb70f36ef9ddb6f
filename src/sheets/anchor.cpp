// Placeholder so the library exists before its first source file.
namespace lyren_sheets_anchor {
int anchor = 0;
}
