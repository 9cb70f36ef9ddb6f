// Placeholder so the library exists before its first source file.
namespace lyren_frame_anchor {
int anchor = 0;
}
