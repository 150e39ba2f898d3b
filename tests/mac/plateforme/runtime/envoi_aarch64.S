// objc_msgSend pour AArch64 (AAPCS64) : garde tous les registres d'arguments (x0-x7,
// q0-q7 entiers et x8, l'adresse du résultat rendu en mémoire), cherche la méthode, les
// remet, puis saute : les arguments sur la pile restent en place pour la méthode.
// Un receveur nil répond zéro dans x0, x1 et d0-d3 (une structure de quatre réels).
// x18, registre de la plateforme chez Apple, n'est jamais touché.

        .text
        .globl  objc_msgSend
        .type   objc_msgSend, @function
        .p2align 4
objc_msgSend:
        .cfi_startproc
        cbz     x0, .Lnil
        stp     x29, x30, [sp, #-224]!
        .cfi_def_cfa_offset 224
        .cfi_offset x29, -224
        .cfi_offset x30, -216
        mov     x29, sp
        .cfi_def_cfa x29, 224
        stp     q0, q1, [sp, #16]
        stp     q2, q3, [sp, #48]
        stp     q4, q5, [sp, #80]
        stp     q6, q7, [sp, #112]
        stp     x0, x1, [sp, #144]
        stp     x2, x3, [sp, #160]
        stp     x4, x5, [sp, #176]
        stp     x6, x7, [sp, #192]
        str     x8, [sp, #208]
        bl      ixo_sim_chercher        // (receveur, sélecteur) -> IMP
        mov     x17, x0                 // ip1 : la cible d'un saut indirect hors ABI
        ldp     q0, q1, [sp, #16]
        ldp     q2, q3, [sp, #48]
        ldp     q4, q5, [sp, #80]
        ldp     q6, q7, [sp, #112]
        ldp     x0, x1, [sp, #144]
        ldp     x2, x3, [sp, #160]
        ldp     x4, x5, [sp, #176]
        ldp     x6, x7, [sp, #192]
        ldr     x8, [sp, #208]
        ldp     x29, x30, [sp], #224
        .cfi_def_cfa sp, 0
        .cfi_restore x29
        .cfi_restore x30
        br      x17
.Lnil:
        mov     x0, #0
        mov     x1, #0
        movi    v0.16b, #0
        movi    v1.16b, #0
        movi    v2.16b, #0
        movi    v3.16b, #0
        ret
        .cfi_endproc
        .size   objc_msgSend, .-objc_msgSend

// Salit tous les registres d'arguments, x8 compris : la recherche l'appelle avant de
// rendre la méthode, pour qu'un trampoline qui oublierait d'en remettre un se voie aussitôt.
        .globl  ixo_sim_salir
        .hidden ixo_sim_salir
        .type   ixo_sim_salir, @function
        .p2align 4
ixo_sim_salir:
        .cfi_startproc
        mov     x9, #0x5a5a
        movk    x9, #0x5a5a, lsl #16
        movk    x9, #0x5a5a, lsl #32
        movk    x9, #0x5a5a, lsl #48
        mov     x0, x9
        mov     x1, x9
        mov     x2, x9
        mov     x3, x9
        mov     x4, x9
        mov     x5, x9
        mov     x6, x9
        mov     x7, x9
        mov     x8, x9
        dup     v0.2d, x9
        dup     v1.2d, x9
        dup     v2.2d, x9
        dup     v3.2d, x9
        dup     v4.2d, x9
        dup     v5.2d, x9
        dup     v6.2d, x9
        dup     v7.2d, x9
        ret
        .cfi_endproc
        .size   ixo_sim_salir, .-ixo_sim_salir

        .section .note.GNU-stack,"",@progbits
